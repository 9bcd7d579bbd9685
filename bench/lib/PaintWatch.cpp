// SPDX-License-Identifier: MIT
#include "PaintWatch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <stdexcept>

namespace bench {
namespace {

// A window may be gone before its watch is made; that is no error here.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

PaintWatch::PaintWatch()
{
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr)
        throw std::runtime_error("no X display");
    int error = 0;
    if (!XDamageQueryExtension(display_, &damageEvent_, &error)) {
        XCloseDisplay(display_);
        throw std::runtime_error("the X display has no XDamage");
    }
    XSetErrorHandler(&IgnoreErrors);
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
}

PaintWatch::~PaintWatch()
{
    XCloseDisplay(display_);
}

void PaintWatch::Arm()
{
    XSync(display_, True);
    watched_.clear();
    painted_.reset();
}

std::optional<Clock::time_point> PaintWatch::FirstPaint(Clock::time_point deadline)
{
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    while (!painted_) {
        while (!painted_ && XPending(display_) > 0)
            Handle(Clock::now());
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (painted_ || left.count() <= 0)
            break;
        poll(&connection, 1, static_cast<int>(left.count()) + 1);
    }
    return painted_;
}

void PaintWatch::Handle(Clock::time_point now)
{
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
        XDamageCreate(display_, event.xcreatewindow.window, XDamageReportNonEmpty);
        watched_.push_back(event.xcreatewindow.window);
        XFlush(display_);
    } else if (event.type == damageEvent_ + XDamageNotify) {
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        if (std::find(watched_.begin(), watched_.end(), damage.drawable) != watched_.end())
            painted_ = now;
    }
}

}  // namespace bench

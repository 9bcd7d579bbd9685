// SPDX-License-Identifier: MIT
#include "ScreenWatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <stdexcept>

namespace bench {

ScreenWatch::ScreenWatch()
{
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr)
        throw std::runtime_error("no X display");
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XDamageQueryExtension(display_, &damageEvent_, &error)
        || !XTestQueryExtension(display_, &error, &error, &major, &minor)) {
        XCloseDisplay(display_);
        throw std::runtime_error("the X display lacks XDamage or XTest");
    }
    const Window root = DefaultRootWindow(display_);
    width_ = DisplayWidth(display_, DefaultScreen(display_));
    height_ = DisplayHeight(display_, DefaultScreen(display_));
    // Damage on the root window counts what is drawn into any window on it:
    // the nested compositor's, or the screen itself.
    damage_ = XDamageCreate(display_, root, XDamageReportNonEmpty);
    XSync(display_, False);
}

ScreenWatch::~ScreenWatch()
{
    XCloseDisplay(display_);
}

Picture ScreenWatch::Read(int x, int y, int width, int height)
{
    Picture picture{x, y, width, height, {}};
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
        static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        throw std::runtime_error("cannot read the screen");
    picture.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column)
            picture.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, column, row)));
    }
    XDestroyImage(image);
    return picture;
}

bool ScreenWatch::NextFrame(Clock::time_point deadline)
{
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    for (;;) {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == damageEvent_ + XDamageNotify) {
                // Taken away before the pixels are read: what is drawn after
                // this brings another notice.
                XDamageSubtract(display_, damage_, None, None);
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        poll(&connection, 1, static_cast<int>(left.count()) + 1);
    }
}

std::optional<Clock::time_point> ScreenWatch::WaitFor(const Picture& wanted, Clock::time_point deadline)
{
    for (Clock::time_point at = Clock::now();; at = Clock::now()) {
        if (Read(wanted.x, wanted.y, wanted.width, wanted.height) == wanted)
            return at;
        if (!NextFrame(deadline))
            return std::nullopt;
    }
}

bool ScreenWatch::Settle(double quietMs, Clock::time_point deadline)
{
    const auto quiet = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(quietMs));
    for (;;) {
        const Clock::time_point quietUntil = Clock::now() + quiet;
        if (quietUntil > deadline)
            return false;
        if (!NextFrame(quietUntil))
            return true;
    }
}

Clock::time_point ScreenWatch::Type(const std::string& keysym)
{
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym.c_str()));
    if (code == 0)
        throw std::runtime_error("no key for " + keysym);
    const Clock::time_point sent = Clock::now();
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
    return sent;
}

Picture Crop(const Picture& picture, const Box& box)
{
    Picture part{box.x, box.y, box.width, box.height, {}};
    for (int row = box.y - picture.y; row < box.y - picture.y + box.height; ++row) {
        const auto start = picture.pixels.begin() + row * picture.width + (box.x - picture.x);
        part.pixels.insert(part.pixels.end(), start, start + box.width);
    }
    return part;
}

Box Difference(const Picture& a, const Picture& b)
{
    int left = a.width;
    int top = a.height;
    int right = -1;
    int bottom = -1;
    for (int row = 0; row < a.height; ++row) {
        for (int column = 0; column < a.width; ++column) {
            const auto at
                = static_cast<std::size_t>(row) * static_cast<std::size_t>(a.width) + static_cast<std::size_t>(column);
            if (a.pixels[at] == b.pixels[at])
                continue;
            left = std::min(left, column);
            right = std::max(right, column);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    }
    if (right < 0)
        return {};
    return {a.x + left, a.y + top, right - left + 1, bottom - top + 1};
}

}  // namespace bench

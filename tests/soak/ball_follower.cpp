// SPDX-License-Identifier: MIT
// A player for the real game in an X display: it looks at the game's window
// and presses g or h so that the paddle follows the ball, for as long as
// asked. While another window has the focus (a dialog, a report) it only
// waits, so that it types into nothing else.
//   ball_follower WINDOW_ID SECONDS
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

constexpr int kPaddleHeight = 25;                      // the paddle's picture, at the bottom of the window
constexpr int kPaddleRodRow = 11;                      // a row of the paddle that is solid across its width
constexpr int kTopBand = 48;                           // the menu's and labels' rows, where the ball is not looked for
constexpr int kDeadZone = 20;                          // no key while the ball is this close to the paddle's middle
constexpr auto kLook = std::chrono::milliseconds(40);  // between two looks: twice a tick or more

struct Span {
    int first = -1;
    int last = -1;
    int Middle() const { return (first + last) / 2; }
};

// The columns, in rows [top, bottom), that are not the window's ground colour.
std::optional<Span> Marked(XImage* image, int top, int bottom, unsigned long ground)
{
    Span span;
    for (int y = top; y < bottom; y += 2) {
        for (int x = 0; x < image->width; ++x) {
            if (XGetPixel(image, x, y) == ground)
                continue;
            if (span.first < 0 || x < span.first)
                span.first = x;
            if (x > span.last)
                span.last = x;
        }
    }
    if (span.first < 0)
        return std::nullopt;
    return span;
}

void Press(Display* display, KeyCode key)
{
    XTestFakeKeyEvent(display, key, True, 0);
    XTestFakeKeyEvent(display, key, False, 0);
    XFlush(display);
}

// One look and at most one key. False once the window is gone.
bool Step(Display* display, Window window, KeyCode left, KeyCode right)
{
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    const int width = attributes.width;
    const int height = attributes.height;
    if (focus != window || attributes.map_state != IsViewable || height <= kTopBand + kPaddleHeight)
        return true;
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image)
        return true;
    const int paddleTop = height - kPaddleHeight;
    // The paddle never reaches the first column.
    const unsigned long ground = XGetPixel(image, 0, paddleTop + kPaddleRodRow);
    const auto ball = Marked(image, kTopBand, paddleTop, ground);
    const auto paddle = Marked(image, paddleTop + kPaddleRodRow, paddleTop + kPaddleRodRow + 1, ground);
    XDestroyImage(image);
    if (!ball || !paddle)
        return true;
    const int gap = ball->Middle() - paddle->Middle();
    if (gap < -kDeadZone)
        Press(display, left);
    else if (gap > kDeadZone)
        Press(display, right);
    return true;
}

int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ball_follower WINDOW_ID SECONDS\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "ball_follower: no X display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);  // the window may go while it is looked at
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    const KeyCode left = XKeysymToKeycode(display, XK_g);
    const KeyCode right = XKeysymToKeycode(display, XK_h);
    while (std::chrono::steady_clock::now() < end && Step(display, window, left, right))
        std::this_thread::sleep_for(kLook);
    XCloseDisplay(display);
    return 0;
}

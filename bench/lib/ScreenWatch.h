// SPDX-License-Identifier: MIT
// What a compositor shows, read off the X display it draws into: a nested
// compositor's window on a private Xvfb, or the Xvfb's own screen under an
// X11 window manager. The root window's damage wakes the watcher at each of
// the compositor's frames, whose pixels it then reads, so that what is
// timed is the frame on screen, not the client's paint.
#pragma once

#include "PaintWatch.h"

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace bench {

// A picture of the screen, or of one row of it, 32 bits a pixel.
struct Picture {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint32_t> pixels;

    bool operator==(const Picture&) const = default;
};

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

class ScreenWatch {
public:
    // Connects to $DISPLAY; throws when there is none or it lacks XDamage or
    // XTest.
    ScreenWatch();
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    Picture Read(int x, int y, int width, int height);
    Picture Screen() { return Read(0, 0, width_, height_); }
    // When the first frame showing `wanted` came, or nothing if none did by
    // the deadline; a frame already shown counts as at once.
    std::optional<Clock::time_point> WaitFor(const Picture& wanted, Clock::time_point deadline);
    // Waits for the compositor's next frame; false if none came by the
    // deadline.
    bool NextFrame(Clock::time_point deadline);
    // Waits until no frame has come for quietMs; false if frames still came
    // at the deadline.
    bool Settle(double quietMs, Clock::time_point deadline);
    // A key typed on the display as a keyboard types it (press and release,
    // as xdotool's "key"), and when it was sent.
    Clock::time_point Type(const std::string& keysym);

private:
    _XDisplay* display_ = nullptr;
    unsigned long damage_ = 0;
    int damageEvent_ = 0;
    int width_ = 0, height_ = 0;
};

// The part of a picture in that box, which it holds.
Picture Crop(const Picture& picture, const Box& box);
// The smallest box holding every pixel in which two pictures of the same
// place differ; empty (0 by 0) when they are the same.
Box Difference(const Picture& a, const Picture& b);

}  // namespace bench

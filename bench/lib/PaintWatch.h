// SPDX-License-Identifier: MIT
// Sees from outside a program when its window is first drawn: every top-level
// window created on the display gets a damage watch at once, and the first
// damage reported on any of them is the first paint.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

struct _XDisplay;

namespace bench {

using Clock = std::chrono::steady_clock;

class PaintWatch {
public:
    // Connects to $DISPLAY; throws when there is none or it lacks XDamage.
    PaintWatch();
    ~PaintWatch();
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    // Forgets every window so far; call it before starting the program.
    void Arm();
    // When a window created since Arm was first drawn on, or nothing if none
    // was by the deadline.
    std::optional<Clock::time_point> FirstPaint(Clock::time_point deadline);

private:
    void Handle(Clock::time_point now);

    _XDisplay* display_ = nullptr;
    int damageEvent_ = 0;
    std::vector<unsigned long> watched_;
    std::optional<Clock::time_point> painted_;
};

}  // namespace bench

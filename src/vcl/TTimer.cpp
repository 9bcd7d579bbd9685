// SPDX-License-Identifier: MIT
#include "TTimer.h"

#include "Dispatch.h"
#include "Trace.h"

#include <algorithm>
#include <climits>

// Maps the enabled flag and interval onto a QTimer through Update, which also starts a new timer
// at its defaults.
TTimer::TTimer()
{
    // The coarse timer runs measurably slow at the game's fastest pace.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
        Trace::Line("tick");
        Fire(OnTimer, this);
    });
    Update();
}

void TTimer::SetEnabled(bool value)
{
    if (value == enabled_)
        return;
    enabled_ = value;
    Update();
}

void TTimer::SetInterval(uint32_t value)
{
    if (value == interval_)
        return;
    interval_ = value;
    Update();
}

void TTimer::Update()
{
    // An interval of 0 stops the timer, since QTimer would otherwise fire on each pass of the
    // event loop. Values above INT_MAX are capped, as 3000000000 would turn negative in the cast.
    if (enabled_ && interval_ > 0)
        timer_.start(static_cast<int>(std::min<uint32_t>(interval_, INT_MAX)));
    else
        timer_.stop();
}

// SPDX-License-Identifier: MIT
// A timer that calls OnTimer every Interval milliseconds while Enabled.
// Switching it on, or giving it a new interval while on, starts a full period;
// setting a value it already has changes nothing.
#pragma once

#include "TObject.h"

#include <QTimer>
#include <cstdint>

class TTimer : public TObject {
public:
    TTimer();

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    uint32_t Interval() const { return interval_; }
    void SetInterval(uint32_t value);

    TNotifyEvent OnTimer;

private:
    void Update();

    QTimer timer_;
    bool enabled_ = true;
    uint32_t interval_ = 1000;
};

// SPDX-License-Identifier: MIT
// The game timer: a period restarts on a new value, and only then.
#include "TTimer.h"

#include <QElapsedTimer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct PeriodCase {
    const char* name;
    std::function<void(TTimer&)> change;
    bool restarts;
    int newInterval;
};

// Half way through a 1000 ms period the change is made; the tick then comes
// about 500 ms later, or a whole new interval later if the period restarted.
// The gap between the two is wide enough for a busy machine.
TEST(TimerPeriod, RestartsOnlyOnANewValue)
{
    const PeriodCase cases[] = {
        {"switching on what is on", [](TTimer& t) { t.SetEnabled(true); }, false, 1000},
        {"the same interval", [](TTimer& t) { t.SetInterval(1000); }, false, 1000},
        {"a new interval", [](TTimer& t) { t.SetInterval(1200); }, true, 1200},
        {"off and on again",
            [](TTimer& t) {
                t.SetEnabled(false);
                t.SetEnabled(true);
            },
            true, 1000},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTimer timer;
        timer.SetInterval(1000);
        QElapsedTimer clock;
        qint64 tickAt = -1;
        timer.OnTimer = [&](TObject*) {
            if (tickAt < 0)
                tickAt = clock.elapsed();
        };
        QTest::qWait(500);
        ASSERT_LT(tickAt, 0) << "the machine is too busy for this test";
        clock.start();
        c.change(timer);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tickAt >= 0; }, 5000));
        if (c.restarts)
            EXPECT_GE(tickAt, c.newInterval - 2);
        else
            EXPECT_LT(tickAt, 850);
    }
}

TEST(TimerPeriod, OffStopsTheTicks)
{
    TTimer timer;
    timer.SetInterval(10);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 5000));
    timer.SetEnabled(false);
    const int stopped = ticks;
    QTest::qWait(50);
    EXPECT_EQ(ticks, stopped);
}

}  // namespace

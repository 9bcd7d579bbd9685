// SPDX-License-Identifier: MIT
// The game timer: a period restarts on a new value, and only then.
#include "TTimer.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

struct PeriodCase {
    const char* name;
    std::function<void(TTimer&)> change;
    bool restarts;
    int newInterval;
};

// A single-shot timer of Qt's own, as precise as the game timer.
class Marker {
public:
    explicit Marker(std::function<void()> then)
    {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(then));
    }
    void Start(int ms) { timer_.start(ms); }

private:
    QTimer timer_;
};

// Half way through a 1000 ms period the change is made; the tick then comes
// 500 ms later, or a whole new interval later if the period restarted. A
// marker due 750 ms after the change tells the two apart by which comes
// first: the event loop serves timers in the order they fall due, so a busy
// machine delays both alike and never swaps them.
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
        std::string order;
        timer.OnTimer = [&](TObject*) {
            if (tickAt < 0) {
                tickAt = clock.elapsed();
                order += "tick ";
            }
        };
        Marker marker([&] { order += "marker "; });
        Marker halfway([&] {
            order += "change ";
            clock.start();
            c.change(timer);
            marker.Start(750);
        });
        halfway.Start(500);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tickAt >= 0 && order.find("marker") != std::string::npos; }, 10000));
        if (c.restarts) {
            EXPECT_EQ(order, "change marker tick ");
            EXPECT_GE(tickAt, c.newInterval - 2);
        } else {
            EXPECT_EQ(order, "change tick marker ");
        }
    }
}

// Once off, no tick comes, however long after its interval: a marker due
// five intervals on has fired, and every tick would have come before it.
TEST(TimerPeriod, OffStopsTheTicks)
{
    TTimer timer;
    timer.SetInterval(10);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 5000));
    timer.SetEnabled(false);
    const int stopped = ticks;
    bool marked = false;
    Marker marker([&] { marked = true; });
    marker.Start(50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return marked; }, 10000));
    EXPECT_EQ(ticks, stopped);
}

}  // namespace

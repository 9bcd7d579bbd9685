// SPDX-License-Identifier: MIT
// The pace of a program's timer: when each tick came, and how far the periods
// strayed from the interval asked for.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Stats.h"

namespace bench {

class Pace {
public:
    explicit Pace(int intervalMs) : intervalMs_(intervalMs) { ticks_.reserve(1 << 16); }

    void Tick()
    {
        if (ticks_.size() < ticks_.capacity())
            ticks_.push_back(std::chrono::steady_clock::now());
    }

    // One line that the CPU benchmark reads: "pace TICKS MEAN_MS P99_DEVIATION_MS".
    // The first ticks, while the program settles, are left out.
    void Print() const
    {
        constexpr std::size_t kSettling = 10;
        std::vector<double> periods;
        for (std::size_t i = kSettling + 1; i < ticks_.size(); ++i)
            periods.push_back(std::chrono::duration<double, std::milli>(ticks_[i] - ticks_[i - 1]).count());
        if (periods.empty())
            return;
        double sum = 0;
        std::vector<double> deviations;
        for (const double period : periods) {
            sum += period;
            deviations.push_back(std::fabs(period - intervalMs_));
        }
        std::printf("pace %zu %.4f %.3f\n", periods.size(), sum / static_cast<double>(periods.size()),
            Quantile(deviations, 0.99));
        std::fflush(stdout);
    }

private:
    int intervalMs_;
    std::vector<std::chrono::steady_clock::time_point> ticks_;
};

}  // namespace bench

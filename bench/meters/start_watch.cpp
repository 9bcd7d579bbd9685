// SPDX-License-Identifier: MIT
// Start-up: from launching a program to its window's first paint, seen from
// outside through XDamage, and the program's peak resident memory, read by
// wait4 once it has stood for a moment after that paint.
//   start_watch [--rounds N] [--settle MS] [--paint-limit X] [--memory-limit X]
//               -- LABEL COMMAND... -- LABEL COMMAND...
// The limits are ratios to the first program that the others should meet.
#include "Child.h"
#include "PaintWatch.h"
#include "Programs.h"
#include "Stats.h"

#include <cstdio>
#include <exception>

namespace {

struct Launches {
    std::vector<double> paintMs;
    std::vector<double> peakMb;
};

void Launch(bench::PaintWatch& watch, const bench::Program& program, double settleMs, Launches& into)
{
    watch.Arm();
    const bench::Clock::time_point start = bench::Clock::now();
    bench::Child child(program.command);
    const auto painted = watch.FirstPaint(start + std::chrono::seconds(20));
    bench::SleepMs(settleMs);
    child.Stop();
    if (!painted) {
        std::fprintf(stderr, "%s never painted its window\n", program.label.c_str());
        return;
    }
    into.paintMs.push_back(std::chrono::duration<double, std::milli>(*painted - start).count());
    into.peakMb.push_back(child.PeakMegabytes());
}

void PrintRow(const std::string& label, const Launches& own, const Launches& floor)
{
    std::printf("  %-22s %-22s %-18s %-20s %s\n", label.c_str(), bench::Format(bench::SpreadOf(own.paintMs), 1).c_str(),
        bench::Format(bench::SpreadOf(bench::Ratios(own.paintMs, floor.paintMs)), 2).c_str(),
        bench::Format(bench::SpreadOf(own.peakMb), 1).c_str(),
        bench::Format(bench::SpreadOf(bench::Ratios(own.peakMb, floor.peakMb)), 2).c_str());
}

void PrintVerdicts(const bench::CommandLine& line, const std::vector<Launches>& results)
{
    const double paintLimit = line.Number("--paint-limit", 0);
    const double memoryLimit = line.Number("--memory-limit", 0);
    for (std::size_t i = 1; i < results.size() && paintLimit > 0; ++i) {
        const double paint = bench::Quantile(bench::Ratios(results[i].paintMs, results[0].paintMs), 0.5);
        const double memory = bench::Quantile(bench::Ratios(results[i].peakMb, results[0].peakMb), 0.5);
        std::printf("  %s: first paint %.2fx the floor (at most %.2fx: %s), peak memory %.2fx (at most %.2fx: %s)\n",
            line.programs[i].label.c_str(), paint, paintLimit, bench::Verdict(paint <= paintLimit), memory, memoryLimit,
            bench::Verdict(memory <= memoryLimit));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const bench::CommandLine line = bench::ParseCommandLine(argc, argv);
    const int rounds = static_cast<int>(line.Number("--rounds", 5));
    const double settleMs = line.Number("--settle", 500);
    if (line.programs.empty()) {
        std::fprintf(stderr, "usage: start_watch [options] -- LABEL COMMAND... [-- LABEL COMMAND...]\n");
        return 2;
    }
    try {
        bench::PaintWatch watch;
        std::vector<Launches> results(line.programs.size());
        for (int round = 0; round < rounds; ++round) {
            for (const std::size_t i : bench::RoundOrder(line.programs.size(), round))
                Launch(watch, line.programs[i], settleMs, results[i]);
        }
        std::printf("Start-up: launch to first paint, and peak memory (%d rounds, interleaved;"
                    " median [range])\n",
            rounds);
        std::printf("  %-22s %-22s %-18s %-20s %s\n", "program", "first paint ms", "x floor", "peak RSS MB", "x floor");
        for (std::size_t i = 0; i < results.size(); ++i)
            PrintRow(line.programs[i].label, results[i], results[0]);
        PrintVerdicts(line, results);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "start_watch: %s\n", e.what());
        return 1;
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// Through a compositor, on the X display it draws into ($DISPLAY): from
// launching a program to the first of the compositor's frames that shows the
// program's playfield drawn, its peak resident memory (wait4), and from a key
// typed on the display ("h", then "g", as a player's keyboard types them) to
// the first frame that shows the paddle at its new place, 40 pixels on. The
// frames are read off the screen (ScreenWatch), so that what is timed is
// what the compositor shows, not what the client paints.
//   desktop_watch [--title TEXT] [--rounds N] [--keys K] [--settle MS]
//                 [--still MS] [--start-limit X] [--memory-limit X]
//                 [--key-limit X] [--key-margin MS]
//                 -- LABEL COMMAND... -- LABEL COMMAND...
// The first program is the floor; the limits are ratios to it that the
// others should meet, the margin how far their key p90 may lie beyond the
// floor's. Each program is first launched once to find its paddle on
// screen: the frame's row through the paddle, as the playfield stands and
// after one "h", each taken once the screen has stood still for --still MS
// (1000 unless given); --settle MS (300) is how long a launch's screen
// stands before its keys. Exits 1 when a figure misses its limit, 3 when
// one could not be taken.
#include "Child.h"
#include "Programs.h"
#include "ScreenWatch.h"
#include "Stats.h"

#include <cstdio>
#include <exception>
#include <random>
#include <stdexcept>

namespace {

using bench::Clock;
using bench::Picture;

// The paddle's row on screen, over the paddle and the ground beside it: the
// empty desktop's, the playfield's as it stands, and after one "h".
struct Marks {
    Picture desktop;
    Picture drawn;
    Picture moved;
};

struct Launches {
    std::vector<double> startMs;
    std::vector<double> peakMb;
    std::vector<double> keyMs;
    std::vector<double> roundKeyMs;  // each launch's median
};

Clock::time_point In(double ms)
{
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
}

double MsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Waits for a frame that differs from `before`, then for the screen to stand
// still for quietMs.
Picture NextStill(bench::ScreenWatch& watch, const Picture& before, double quietMs, const std::string& what)
{
    const Clock::time_point deadline = In(20000);
    for (Picture now = watch.Screen(); now == before; now = watch.Screen()) {
        if (!watch.NextFrame(deadline))
            throw std::runtime_error(what);
    }
    if (!watch.Settle(quietMs, In(20000)))
        throw std::runtime_error("the screen never stood still after " + what);
    return watch.Screen();
}

// The row of the box in which the most pixels differ.
int BusiestRow(const Picture& a, const Picture& b, const bench::Box& box)
{
    int busiest = box.y;
    int most = -1;
    for (int row = box.y; row < box.y + box.height; ++row) {
        const bench::Box line{box.x, row, box.width, 1};
        const Picture before = Crop(a, line);
        const Picture after = Crop(b, line);
        int differ = 0;
        for (std::size_t i = 0; i < before.pixels.size(); ++i)
            differ += before.pixels[i] != after.pixels[i] ? 1 : 0;
        if (differ > most)
            most = differ, busiest = row;
    }
    return busiest;
}

// Why a launch to find the paddle went wrong: something else on screen
// changed with it, and another launch may find it.
struct Unsettled : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Marks FindOnce(bench::ScreenWatch& watch, const bench::Program& program, double quietMs)
{
    if (!watch.Settle(300, In(10000)))
        throw std::runtime_error("the screen never stood still");
    const Picture desktop = watch.Screen();
    bench::Child child(program.command);
    const Picture drawn = NextStill(watch, desktop, quietMs, program.label + " never showed a window");
    watch.Type("h");
    const Picture moved = NextStill(watch, drawn, quietMs, "\"h\" moved nothing of " + program.label);
    const bench::Box box = bench::Difference(drawn, moved);
    // One paddle's move is a strip of the paddle's height, much wider.
    constexpr int kTallest = 60;
    if (box.height > kTallest || box.width < 2 * box.height)
        throw Unsettled("more than the paddle moved");
    constexpr int kGround = 40;  // beside the paddle, where it goes
    const int left = std::max(0, box.x - kGround);
    const bench::Box row{
        left, BusiestRow(drawn, moved, box), std::min(watch.Width(), box.x + box.width + kGround) - left, 1};
    Marks marks{Crop(desktop, row), Crop(drawn, row), Crop(moved, row)};
    watch.Type("g");
    if (!watch.WaitFor(marks.drawn, In(10000)))
        throw Unsettled("\"g\" did not bring the paddle back");
    if (marks.drawn == marks.desktop)
        throw std::runtime_error("the paddle of " + program.label + " is not to be told from the desktop");
    return marks;
}

Marks Find(bench::ScreenWatch& watch, const bench::Program& program, double quietMs)
{
    constexpr int kTries = 3;
    for (int tried = 1;; ++tried) {
        try {
            return FindOnce(watch, program, quietMs);
        } catch (const Unsettled& e) {
            if (tried == kTries)
                throw std::runtime_error(program.label + "'s paddle not found: " + e.what());
        }
    }
}

void Launch(bench::ScreenWatch& watch, const bench::Program& program, const Marks& marks,
    const bench::CommandLine& line, Launches& into)
{
    static std::mt19937 random{std::random_device{}()};
    std::uniform_real_distribution<double> pause(40, 120);  // no beat with the compositor's frames
    watch.Settle(300, In(10000));
    if (!watch.WaitFor(marks.desktop, In(10000)))
        throw std::runtime_error("the last window stayed on screen");
    const Clock::time_point start = Clock::now();
    bench::Child child(program.command);
    const auto shown = watch.WaitFor(marks.drawn, start + std::chrono::seconds(20));
    if (!shown)
        throw std::runtime_error(program.label + " never showed its playfield");
    into.startMs.push_back(MsBetween(start, *shown));
    watch.Settle(line.Number("--settle", 300), In(10000));
    std::vector<double> keys;
    for (int key = 0; key < static_cast<int>(line.Number("--keys", 10)); ++key) {
        bench::SleepMs(pause(random));
        const bool right = key % 2 == 0;
        const Clock::time_point sent = watch.Type(right ? "h" : "g");
        const auto seen = watch.WaitFor(right ? marks.moved : marks.drawn, sent + std::chrono::seconds(5));
        if (!seen)
            throw std::runtime_error("a key's move of " + program.label + " never showed");
        keys.push_back(MsBetween(sent, *seen));
    }
    child.Stop();
    into.peakMb.push_back(child.PeakMegabytes());
    into.keyMs.insert(into.keyMs.end(), keys.begin(), keys.end());
    if (!keys.empty())
        into.roundKeyMs.push_back(bench::Quantile(keys, 0.5));
}

std::string Column(const std::vector<double>& values, int decimals)
{
    return values.empty() ? "-" : bench::Format(bench::SpreadOf(values), decimals);
}

void PrintTables(const bench::CommandLine& line, const std::vector<Launches>& results, int rounds)
{
    const std::string title = line.options.count("--title") ? line.options.at("--title") : "Through the compositor";
    std::printf("%s: launch to the compositor's first frame with the playfield, and peak memory"
                " (%d rounds, interleaved; median [range])\n",
        title.c_str(), rounds);
    std::printf("  %-22s %-22s %-18s %-20s %s\n", "program", "first frame ms", "x floor", "peak RSS MB", "x floor");
    for (std::size_t i = 0; i < results.size(); ++i) {
        std::printf("  %-22s %-22s %-18s %-20s %s\n", line.programs[i].label.c_str(),
            Column(results[i].startMs, 1).c_str(),
            Column(bench::Ratios(results[i].startMs, results[0].startMs), 2).c_str(),
            Column(results[i].peakMb, 1).c_str(),
            Column(bench::Ratios(results[i].peakMb, results[0].peakMb), 2).c_str());
    }
    std::printf("%s: key typed to the paddle's new place in the compositor's frame (%.0f keys a launch; median,"
                " p90, [range] of all keys, and each launch's median against the floor's)\n",
        title.c_str(), line.Number("--keys", 10));
    std::printf("  %-22s %-10s %-10s %-18s %s\n", "program", "median ms", "p90 ms", "range ms", "x floor");
    for (std::size_t i = 0; i < results.size(); ++i) {
        const bench::Spread all = bench::SpreadOf(results[i].keyMs);
        char range[64];
        std::snprintf(range, sizeof range, "[%.1f-%.1f]", all.low, all.high);
        std::printf("  %-22s %-10.1f %-10.1f %-18s %s\n", line.programs[i].label.c_str(), all.median,
            bench::Quantile(results[i].keyMs, 0.9), range,
            Column(bench::Ratios(results[i].roundKeyMs, results[0].roundKeyMs), 2).c_str());
    }
}

// One line a program, with a verdict against each limit; false if any missed.
bool PrintVerdicts(const bench::CommandLine& line, const std::vector<Launches>& results)
{
    const double startLimit = line.Number("--start-limit", 0);
    const double memoryLimit = line.Number("--memory-limit", 0);
    const double keyLimit = line.Number("--key-limit", 0);
    const double margin = line.Number("--key-margin", 0);
    bool met = true;
    for (std::size_t i = 1; i < results.size() && startLimit > 0; ++i) {
        const double start = bench::Quantile(bench::Ratios(results[i].startMs, results[0].startMs), 0.5);
        const double memory = bench::Quantile(bench::Ratios(results[i].peakMb, results[0].peakMb), 0.5);
        const double key = bench::Quantile(results[i].keyMs, 0.5) / bench::Quantile(results[0].keyMs, 0.5);
        const double p90 = bench::Quantile(results[i].keyMs, 0.9);
        const double floorP90 = bench::Quantile(results[0].keyMs, 0.9);
        std::printf("  %s: first frame %.2fx the floor (at most %.2fx: %s), peak memory %.2fx (at most %.2fx: %s)\n",
            line.programs[i].label.c_str(), start, startLimit, bench::Verdict(start <= startLimit), memory, memoryLimit,
            bench::Verdict(memory <= memoryLimit));
        std::printf("  %s: key to screen, median %.2fx the floor's (at most %.2fx: %s), p90 %.1f ms against the"
                    " floor's %.1f (at most %.1f ms beyond it: %s)\n",
            line.programs[i].label.c_str(), key, keyLimit, bench::Verdict(key <= keyLimit), p90, floorP90, margin,
            bench::Verdict(p90 <= floorP90 + margin));
        met = met && start <= startLimit && memory <= memoryLimit && key <= keyLimit && p90 <= floorP90 + margin;
    }
    return met;
}

}  // namespace

int main(int argc, char** argv)
{
    const bench::CommandLine line = bench::ParseCommandLine(argc, argv);
    const int rounds = static_cast<int>(line.Number("--rounds", 5));
    if (line.programs.empty()) {
        std::fprintf(stderr, "usage: desktop_watch [options] -- LABEL COMMAND... [-- LABEL COMMAND...]\n");
        return 2;
    }
    try {
        bench::ScreenWatch watch;
        std::vector<Marks> marks;
        for (const bench::Program& program : line.programs)
            marks.push_back(Find(watch, program, line.Number("--still", 1000)));
        std::vector<Launches> results(line.programs.size());
        for (int round = 0; round < rounds; ++round) {
            for (const std::size_t i : bench::RoundOrder(line.programs.size(), round))
                Launch(watch, line.programs[i], marks[i], line, results[i]);
        }
        PrintTables(line, results, rounds);
        return PrintVerdicts(line, results) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "desktop_watch: %s\n", e.what());
        return 3;
    }
}

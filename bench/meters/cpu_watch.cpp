// SPDX-License-Identifier: MIT
// Running costs: the CPU time of a program and of the X server over a stretch
// of its run, from /proc/PID/stat (user plus system time, in clock ticks) and
// to the nanosecond from schedstat, which the ratio to the floor is judged on;
// its wake-ups; and the pace of its timer if it reports one ("pace TICKS
// MEAN_MS P99_DEVIATION_MS" when it ends).
//   cpu_watch --xvfb PID [--rounds N] [--seconds S] [--settle MS]
//             [--cpu-limit X] [--interval MS] [--still 1]
//             -- LABEL COMMAND... -- LABEL COMMAND...
// The stretch starts --settle ms after the window's first paint. The CPU
// limit is a ratio to the first program that the others should meet; with
// --interval, the pace of each is held to within 0.1 % and a 2 ms p99; with
// --still, the others should use no CPU time the kernel can count (less
// than a clock tick) and wake up no more than once a second.
#include "Child.h"
#include "PaintWatch.h"
#include "Programs.h"
#include "Stats.h"

#include <cstdio>
#include <exception>
#include <map>
#include <sstream>

namespace {

struct Runs {
    std::vector<double> ownPercent;
    std::vector<double> serverPercent;
    std::vector<double> totalPercent;
    std::vector<double> preciseTotal;  // seconds, program and X server, from schedstat
    std::vector<double> wakeUps;       // per second
    std::vector<double> paceMean;
    std::vector<double> paceDeviation;
    std::map<std::string, std::vector<double>> threadPercent;
};

void ReadPace(const std::string& output, Runs& into)
{
    std::istringstream lines(output);
    for (std::string word; lines >> word;) {
        long ticks = 0;
        double mean = 0;
        double deviation = 0;
        if (word == "pace" && lines >> ticks >> mean >> deviation) {
            into.paceMean.push_back(mean);
            into.paceDeviation.push_back(deviation);
        }
    }
}

void Run(bench::PaintWatch& watch, const bench::Program& program, const bench::CommandLine& line, Runs& into)
{
    const auto server = static_cast<pid_t>(line.Number("--xvfb", 0));
    const double seconds = line.Number("--seconds", 10);
    watch.Arm();
    bench::Child child(program.command);
    if (!watch.FirstPaint(bench::Clock::now() + std::chrono::seconds(20))) {
        std::fprintf(stderr, "%s never painted its window\n", program.label.c_str());
        return;
    }
    bench::SleepMs(line.Number("--settle", 1000));
    const double ownBefore = bench::CpuSeconds(child.Pid());
    const double serverBefore = bench::CpuSeconds(server);
    const double preciseBefore = bench::RunSeconds(child.Pid()) + bench::RunSeconds(server);
    const long switchesBefore = bench::ContextSwitches(child.Pid());
    const std::map<std::string, double> threadsBefore = bench::ThreadCpuSeconds(child.Pid());
    bench::SleepMs(seconds * 1000);
    for (const auto& [name, cpu] : bench::ThreadCpuSeconds(child.Pid())) {
        const auto before = threadsBefore.find(name);
        into.threadPercent[name].push_back(
            (cpu - (before == threadsBefore.end() ? 0 : before->second)) / seconds * 100);
    }
    const double own = (bench::CpuSeconds(child.Pid()) - ownBefore) / seconds * 100;
    const double onServer = (bench::CpuSeconds(server) - serverBefore) / seconds * 100;
    into.preciseTotal.push_back(bench::RunSeconds(child.Pid()) + bench::RunSeconds(server) - preciseBefore);
    into.wakeUps.push_back(static_cast<double>(bench::ContextSwitches(child.Pid()) - switchesBefore) / seconds);
    child.Stop();
    into.ownPercent.push_back(own);
    into.serverPercent.push_back(onServer);
    into.totalPercent.push_back(own + onServer);
    ReadPace(child.Output(), into);
}

std::string Column(const std::vector<double>& values, int decimals)
{
    return values.empty() ? "-" : bench::Format(bench::SpreadOf(values), decimals);
}

void PrintRow(const std::string& label, const Runs& own, const Runs& floor)
{
    std::printf("  %-22s %-18s %-18s %-18s %-18s %-14s %-20s %s\n", label.c_str(), Column(own.ownPercent, 2).c_str(),
        Column(own.serverPercent, 2).c_str(), Column(bench::Ratios(own.totalPercent, floor.totalPercent), 2).c_str(),
        Column(bench::Ratios(own.preciseTotal, floor.preciseTotal), 2).c_str(), Column(own.wakeUps, 0).c_str(),
        Column(own.paceMean, 3).c_str(), Column(own.paceDeviation, 2).c_str());
}

// Where each program's time goes, thread by thread.
void PrintThreads(const std::string& label, const Runs& runs)
{
    std::printf("  %s, CPU %% by thread:", label.c_str());
    for (const auto& [name, percents] : runs.threadPercent)
        std::printf("  %s %.2f", name.c_str(), bench::Quantile(percents, 0.5));
    std::printf("\n");
}

void PrintVerdicts(const bench::CommandLine& line, const std::vector<Runs>& results)
{
    const double cpuLimit = line.Number("--cpu-limit", 0);
    const double interval = line.Number("--interval", 0);
    for (std::size_t i = 1; i < results.size() && cpuLimit > 0; ++i) {
        const double ratio = bench::Quantile(bench::Ratios(results[i].preciseTotal, results[0].preciseTotal), 0.5);
        std::printf("  %s: CPU of program and X server %.2fx the floor (at most %.2fx: %s)\n",
            line.programs[i].label.c_str(), ratio, cpuLimit, bench::Verdict(ratio <= cpuLimit));
    }
    for (std::size_t i = 1; i < results.size() && line.Number("--still", 0) > 0; ++i) {
        const double most = bench::Quantile(results[i].ownPercent, 1);
        const double wakeUps = bench::Quantile(results[i].wakeUps, 0.5);
        std::printf("  %s: at most %.2f %% CPU, %.1f wake-ups/s (none measurable: %s)\n",
            line.programs[i].label.c_str(), most, wakeUps, bench::Verdict(most == 0 && wakeUps <= 1));
    }
    for (std::size_t i = 0; i < results.size() && interval > 0; ++i) {
        if (results[i].paceMean.empty())
            continue;
        const double error = (bench::Quantile(results[i].paceMean, 0.5) / interval - 1) * 100;
        const double deviation = bench::Quantile(results[i].paceDeviation, 0.5);
        std::printf("  %s: mean period %+.3f %% off %.0f ms (within 0.1 %%: %s), p99 deviation %.2f ms"
                    " (under 2 ms: %s)\n",
            line.programs[i].label.c_str(), error, interval, bench::Verdict(std::fabs(error) <= 0.1), deviation,
            bench::Verdict(deviation < 2));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const bench::CommandLine line = bench::ParseCommandLine(argc, argv);
    const int rounds = static_cast<int>(line.Number("--rounds", 3));
    if (line.programs.empty() || line.Number("--xvfb", 0) <= 0) {
        std::fprintf(stderr, "usage: cpu_watch --xvfb PID [options] -- LABEL COMMAND... [-- LABEL COMMAND...]\n");
        return 2;
    }
    try {
        bench::PaintWatch watch;
        std::vector<Runs> results(line.programs.size());
        for (int round = 0; round < rounds; ++round) {
            for (const std::size_t i : bench::RoundOrder(line.programs.size(), round))
                Run(watch, line.programs[i], line, results[i]);
        }
        std::printf("%s: CPU over %.1f s after start-up (%d rounds, interleaved; median [range])\n",
            line.options.count("--title") ? line.options.at("--title").c_str() : "Running",
            line.Number("--seconds", 10), rounds);
        std::printf("  %-22s %-18s %-18s %-18s %-18s %-14s %-20s %s\n", "program", "own CPU %", "X server CPU %",
            "x floor (both)", "same, to the ns", "wake-ups/s", "tick period ms", "p99 deviation ms");
        for (std::size_t i = 0; i < results.size(); ++i)
            PrintRow(line.programs[i].label, results[i], results[0]);
        for (std::size_t i = 0; i < results.size(); ++i)
            PrintThreads(line.programs[i].label, results[i]);
        PrintVerdicts(line, results);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cpu_watch: %s\n", e.what());
        return 1;
    }
    return 0;
}

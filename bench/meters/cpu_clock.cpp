// SPDX-License-Identifier: MIT
// The CPU that groups of processes use, second by second, all their threads
// together (ended ones too): one line a second, with each group's share of
// one core in percent, in the order the groups are given. Groups are watched
// over the same seconds so that a script can set them side by side second by
// second: now and then this virtual machine charges every waking thread many
// times its usual cost, for a second or for ten. The CPU clocks count to the
// nanosecond; clock ticks are too coarse for a few percent of a core taken a
// second at a time.
//   cpu_clock SECONDS PID[,PID...]...
#include "Child.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Group = std::vector<pid_t>;

Group ParseGroup(const std::string& pids)
{
    Group group;
    for (std::size_t at = 0; at < pids.size();) {
        std::size_t comma = pids.find(',', at);
        if (comma == std::string::npos)
            comma = pids.size();
        group.push_back(static_cast<pid_t>(std::atol(pids.substr(at, comma - at).c_str())));
        at = comma + 1;
    }
    return group;
}

double RunSecondsOf(const Group& group)
{
    double seconds = 0;
    for (pid_t pid : group)
        seconds += bench::RunSeconds(pid);
    return seconds;
}

double Monotonic()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: cpu_clock SECONDS PID[,PID...]...\n");
        return 2;
    }
    const int seconds = std::atoi(argv[1]);
    std::vector<Group> groups;
    for (int i = 2; i < argc; ++i)
        groups.push_back(ParseGroup(argv[i]));

    std::vector<double> ran;
    for (const Group& group : groups)
        ran.push_back(RunSecondsOf(group));
    double at = Monotonic();
    for (int second = 0; second < seconds; ++second) {
        const timespec oneSecond{1, 0};
        nanosleep(&oneSecond, nullptr);
        // Each second by its own length, which a busy machine stretches.
        const double atNow = Monotonic();
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const double ranNow = RunSecondsOf(groups[i]);
            std::printf("%s%.3f", i == 0 ? "" : " ", 100 * (ranNow - ran[i]) / (atNow - at));
            ran[i] = ranNow;
        }
        std::printf("\n");
        std::fflush(stdout);
        at = atNow;
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// The CPU time the given processes have used so far, all their threads
// together (ended ones too), in seconds to the nanosecond: clock ticks are
// too coarse for a ratio of a few percent of a core taken over ten seconds.
//   cpu_clock PID...
#include "Child.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    double seconds = 0;
    for (int i = 1; i < argc; ++i)
        seconds += bench::RunSeconds(static_cast<pid_t>(std::atol(argv[i])));
    std::printf("%.9f\n", seconds);
    return 0;
}

// SPDX-License-Identifier: MIT
// A program started by a benchmark, and what the kernel counts of it.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class Child {
public:
    // Starts the program, its standard output into a pipe the benchmark reads
    // at the end, its standard error into /dev/null.
    explicit Child(const std::vector<std::string>& command);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }
    // Sends SIGTERM, reads what is left of its output and reaps it.
    void Stop();
    // After Stop: its peak resident memory in megabytes, and its output.
    double PeakMegabytes() const { return usage_.ru_maxrss / 1024.0; }
    const std::string& Output() const { return output_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    rusage usage_{};
    std::string output_;
};

// User plus system time of a process, all its threads, in seconds.
double CpuSeconds(pid_t pid);
// The same for each of its threads now running, summed by thread name.
std::map<std::string, double> ThreadCpuSeconds(pid_t pid);
// The time all its threads have run, to the nanosecond, from its CPU clock:
// the same time as CpuSeconds without its rounding to clock ticks, which is
// coarse for a program that is mostly idle.
double RunSeconds(pid_t pid);
// Times its threads now running went to sleep or were switched out: its
// wake-ups (a thread that has ended no longer counts).
long ContextSwitches(pid_t pid);

}  // namespace bench

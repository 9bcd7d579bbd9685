// SPDX-License-Identifier: MIT
#include "Trace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace Trace {

namespace {

// The time this thread has run, from the kernel's scheduler statistics; 0
// where they are not kept.
double RunMs()
{
    std::FILE* stats = std::fopen("/proc/thread-self/schedstat", "r");
    if (stats == nullptr)
        return 0;
    unsigned long long running = 0;
    unsigned long long waiting = 0;
    const bool read = std::fscanf(stats, "%llu %llu", &running, &waiting) == 2;
    std::fclose(stats);
    return read ? static_cast<double>(running) / 1e6 : 0;
}

}  // namespace

void Line(const char* what, const QString& detail)
{
    static const bool on = std::getenv("TARQUEL_TRACE") != nullptr;
    if (!on)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double ms = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    QString oneLine = detail;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "tarquel-trace %.3f %s %.3f %s\n", ms, what, RunMs(), oneLine.toUtf8().constData());
    std::fflush(stderr);
}

}  // namespace Trace

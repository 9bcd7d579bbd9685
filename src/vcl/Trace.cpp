// SPDX-License-Identifier: MIT
#include "Trace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace Trace {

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
    std::fprintf(stderr, "tarquel-trace %.3f %s %s\n", ms, what, oneLine.toUtf8().constData());
    std::fflush(stderr);
}

}  // namespace Trace

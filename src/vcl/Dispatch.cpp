// SPDX-License-Identifier: MIT
#include "Dispatch.h"

namespace {
void (*reporter)(const std::exception&) = nullptr;
}

void SetExceptionReporter(void (*report)(const std::exception&))
{
    reporter = report;
}

// Dispatch calls this while noexcept, so a reporter that throws there ends the program.
void ReportException(const std::exception& E)
{
    if (reporter)
        reporter(E);
}

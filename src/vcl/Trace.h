// SPDX-License-Identifier: MIT
// Timing lines for the tests that watch the running program from outside:
// with TARQUEL_TRACE set in its environment, each timer tick and each error
// report shown is written to standard error as
// "tarquel-trace MS WHAT CPU DETAIL": MS on the system's monotonic clock, CPU
// the milliseconds this thread has so far run on a processor, so that a test
// can tell the work the game did from the time a busy machine kept it
// waiting. Otherwise nothing is written.
#pragma once

#include <QString>

namespace Trace {

void Line(const char* what, const QString& detail = {});

}  // namespace Trace

// SPDX-License-Identifier: MIT
// Timing lines for the tests that watch the running program from outside:
// with TARQUEL_TRACE set in its environment, each timer tick, each error
// report shown and each client size a window takes ("615x417 CAPTION", the
// size the rules count in, whatever the desktop's frame) is written to
// standard error as
// "tarquel-trace MS WHAT CPU DETAIL": MS on the system's monotonic clock, CPU
// the milliseconds this thread has so far run on a processor, so that a test
// can tell the work the game did from the time a busy machine kept it
// waiting. Otherwise nothing is written.
#pragma once

#include <QString>

namespace Trace {

void Line(const char* what, const QString& detail = {});

}  // namespace Trace

// SPDX-License-Identifier: MIT
// The end of a desktop session, a kill, a closed terminal or its Ctrl+C:
// SIGTERM, SIGHUP and SIGINT end the game as the player's own "Salir" does.
// The signal handler only writes a byte to a pipe; the message loop reads it
// and runs the close there, between two events like any other.
#pragma once

#include <functional>

namespace ShutdownSignals {
// Once per process; `close` runs in the message loop after each signal.
void Install(std::function<void()> close);
}  // namespace ShutdownSignals

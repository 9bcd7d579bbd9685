// SPDX-License-Identifier: MIT
// Ends a Qt program's event loop on SIGTERM, so that it can say what it
// measured before it goes.
#pragma once

namespace bench {

// Call once, after the QApplication is made.
void QuitOnTerm();

}  // namespace bench

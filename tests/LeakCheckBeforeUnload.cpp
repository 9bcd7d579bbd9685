// SPDX-License-Identifier: MIT
// In the sanitized build every program looks for leaks as its own exit
// handlers end, before the shared libraries' destructors run; why:
// src/sound/README.md, "The leak check before the libraries end".
#include <cstdlib>
#include <sanitizer/lsan_interface.h>

namespace {

// A constructor of the program itself runs after the C library has queued the
// libraries' destructors for exit, so this handler runs before them.
[[gnu::constructor]] void LookForLeaksBeforeTheLibrariesEnd()
{
    std::atexit(__lsan_do_leak_check);
}

}  // namespace

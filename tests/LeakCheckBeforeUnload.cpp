// SPDX-License-Identifier: MIT
// In the sanitized build every program looks for leaks as its own exit
// handlers end, before the shared libraries' destructors run. LeakSanitizer's
// own check comes after them, and by then SDL 2 taken from SDL 3 (sdl2-compat)
// has unloaded SDL 3, whose allocations would look lost with the data that
// pointed at them.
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

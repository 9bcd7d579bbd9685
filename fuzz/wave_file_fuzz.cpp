// SPDX-License-Identifier: MIT
// libFuzzer's entry: every input is a sound file, checked as the game would
// open and play it. A broken rule aborts, so the fuzzer keeps the input.
#include "WaveFileCheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::Verdict verdict = fuzz::CheckWaveFile({data, size});
    if (verdict.broken) {
        std::fprintf(stderr, "wave check: %s\n", verdict.broken->c_str());
        std::abort();
    }
    return 0;
}

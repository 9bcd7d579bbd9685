// SPDX-License-Identifier: MIT
// libFuzzer's entry for the opening of a sound file only: the header, the
// decoder's open and the first blocks. Beside wave_fuzz, which checks the
// whole file as it is played, it runs many times faster, for the parsing
// where most of the ways to break lie.
#include "WaveFileCheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::Verdict verdict = fuzz::CheckWaveOpening({data, size});
    if (verdict.broken) {
        std::fprintf(stderr, "wave opening check: %s\n", verdict.broken->c_str());
        std::abort();
    }
    return 0;
}

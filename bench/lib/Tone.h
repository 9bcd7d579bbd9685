// SPDX-License-Identifier: MIT
// The sound the benchmarks cue: a quiet 440 Hz tone of any size, in the
// format of the game's own sounds (mono, 16-bit, 22050 Hz, which the device
// resamples), heard from its second sample on.
#pragma once

#include <cstddef>
#include <filesystem>

namespace bench {

void WriteTone(const std::filesystem::path& path, std::size_t totalBytes);

}  // namespace bench

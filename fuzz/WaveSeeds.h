// SPDX-License-Identifier: MIT
// Small WAV files that start the fuzzing of the sound files: one of every
// encoding and layout the game plays, so that mutations begin from files that
// pass the header check and reach the decoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

struct Seed {
    std::string name;
    Bytes bytes;
};

std::vector<Seed> WaveSeeds();

}  // namespace fuzz

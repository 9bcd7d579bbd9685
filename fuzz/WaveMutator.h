// SPDX-License-Identifier: MIT
// Damages WAV files the way a careless or hostile writer of the sound folder
// might: single bits and bytes, the size and format fields of the header set
// to the values that break arithmetic, chunk tags swapped, the file cut short
// or padded; and, knowing the format chunk, formats that are coherent but odd,
// or a second format chunk that says otherwise than the first. The same seed
// gives the same damage, so a failing run repeats.
#pragma once

#include "WaveSeeds.h"

#include <random>

namespace fuzz {

class WaveMutator {
public:
    explicit WaveMutator(std::uint64_t seed) : random_(seed) { }

    // A damaged copy of `bytes`: one to four changes, one after another.
    Bytes Mutate(Bytes bytes);
    // A number from 0 to `bound` - 1, for callers that draw from the same stream.
    std::size_t Below(std::size_t bound);

private:
    void FlipBit(Bytes& bytes);
    void SetByte(Bytes& bytes);
    void SetHeaderField(Bytes& bytes);
    void SetTag(Bytes& bytes);
    void Cut(Bytes& bytes);
    void Pad(Bytes& bytes);
    void Repeat(Bytes& bytes);
    void Erase(Bytes& bytes);
    void Reformat(Bytes& bytes);
    void DoubleFormat(Bytes& bytes);

    std::mt19937_64 random_;
};

}  // namespace fuzz

// SPDX-License-Identifier: MIT
// What must hold for any bytes at all under a sound's name: the file is
// either refused with the game's own error, or it opens, decodes to samples
// within [-1, 1], no more of them than its bytes can hold, the same samples
// again after a rewind, and the player's stream gives the device all of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace fuzz {

struct Verdict {
    bool opened = false;
    // Set when a rule is broken: which, and how.
    std::optional<std::string> broken;
};

Verdict CheckWaveFile(std::span<const std::uint8_t> bytes);

// The same rules for the opening only: the header, libsndfile's open and the
// first blocks, without the rewinds and the conversion to the device's format
// that take most of a whole check's time. Many times as many inputs go
// through it in the same time.
Verdict CheckWaveOpening(std::span<const std::uint8_t> bytes);

}  // namespace fuzz

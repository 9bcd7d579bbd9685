// SPDX-License-Identifier: MIT
#include "WaveMutator.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace fuzz {

namespace {

// The header's fields lie in its first bytes: RIFF size at 4, the format
// chunk's fields from 20 on, the extensible part up to about 60.
constexpr std::size_t kHeaderBytes = 64;

constexpr std::array<std::uint32_t, 14> kInteresting = {
    0,
    1,
    2,
    3,
    8,
    16,
    0x7F,
    0x80,
    0xFF,
    0x7FFF,
    0xFFFF,
    0x7FFFFFFF,
    0x80000000,
    0xFFFFFFFF,
};

constexpr std::array<const char*, 8> kTags = {"RIFF", "WAVE", "fmt ", "data", "LIST", "JUNK", "fact", "RF64"};

constexpr std::array<std::uint16_t, 8> kFormatTags = {1, 3, 2, 6, 7, 0x11, 0x55, 0xFFFE};
constexpr std::array<std::uint16_t, 8> kChannels = {0, 1, 2, 3, 6, 8, 255, 0xFFFF};
constexpr std::array<std::uint32_t, 9> kRates = {0, 1, 999, 1000, 8000, 44100, 384000, 384001, 0xFFFFFFFF};
constexpr std::array<std::uint16_t, 9> kBits = {0, 4, 8, 12, 16, 24, 32, 64, 0xFFFF};
constexpr std::size_t kFormatBody = 16;

void Put(Bytes& bytes, std::size_t at, std::uint32_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Where each "fmt " chunk with a whole body in the file begins.
std::vector<std::size_t> FormatChunks(const Bytes& bytes)
{
    std::vector<std::size_t> found;
    for (std::size_t at = 0; at + 8 + kFormatBody <= bytes.size(); ++at) {
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0)
            found.push_back(at);
    }
    return found;
}

}  // namespace

std::size_t WaveMutator::Below(std::size_t bound)
{
    return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
}

Bytes WaveMutator::Mutate(Bytes bytes)
{
    const std::size_t changes = 1 + Below(4);
    for (std::size_t i = 0; i < changes; ++i) {
        switch (Below(10)) {
        case 0:
            FlipBit(bytes);
            break;
        case 1:
            SetByte(bytes);
            break;
        case 2:
            SetHeaderField(bytes);
            break;
        case 3:
            SetTag(bytes);
            break;
        case 4:
            Cut(bytes);
            break;
        case 5:
            Pad(bytes);
            break;
        case 6:
            Repeat(bytes);
            break;
        case 7:
            Erase(bytes);
            break;
        case 8:
            Reformat(bytes);
            break;
        default:
            DoubleFormat(bytes);
            break;
        }
    }
    return bytes;
}

void WaveMutator::FlipBit(Bytes& bytes)
{
    if (!bytes.empty())
        bytes[Below(bytes.size())] ^= static_cast<std::uint8_t>(1u << Below(8));
}

void WaveMutator::SetByte(Bytes& bytes)
{
    if (!bytes.empty())
        bytes[Below(bytes.size())] = static_cast<std::uint8_t>(kInteresting[Below(kInteresting.size())]);
}

// A 16- or 32-bit little-endian field of the header, at an even offset.
void WaveMutator::SetHeaderField(Bytes& bytes)
{
    const std::size_t width = Below(2) == 0 ? 2 : 4;
    const std::size_t end = std::min(bytes.size(), kHeaderBytes);
    if (end < width)
        return;
    const std::size_t at = Below((end - width) / 2 + 1) * 2;
    const std::uint32_t value = kInteresting[Below(kInteresting.size())];
    for (std::size_t i = 0; i < width; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void WaveMutator::SetTag(Bytes& bytes)
{
    if (bytes.size() < 4)
        return;
    const std::size_t at = Below(std::min(bytes.size(), kHeaderBytes * 2) - 3);
    std::memcpy(bytes.data() + at, kTags[Below(kTags.size())], 4);
}

void WaveMutator::Cut(Bytes& bytes)
{
    bytes.resize(Below(bytes.size() + 1));
}

void WaveMutator::Pad(Bytes& bytes)
{
    const std::size_t count = 1 + Below(64);
    for (std::size_t i = 0; i < count; ++i)
        bytes.push_back(static_cast<std::uint8_t>(Below(256)));
}

// A stretch of the file written again right after itself: a chunk twice, or
// a header field repeated into the next.
void WaveMutator::Repeat(Bytes& bytes)
{
    if (bytes.empty())
        return;
    const std::size_t from = Below(bytes.size());
    const std::size_t length = 1 + Below(std::min<std::size_t>(bytes.size() - from, 48));
    const Bytes stretch(
        bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(from + length), stretch.begin(), stretch.end());
}

void WaveMutator::Erase(Bytes& bytes)
{
    if (bytes.empty())
        return;
    const std::size_t from = Below(bytes.size());
    const std::size_t length = 1 + Below(std::min<std::size_t>(bytes.size() - from, 16));
    bytes.erase(
        bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
}

// One format chunk given another encoding, channel count, rate or sample
// size, with its block size and byte rate made to agree, so that the file
// passes the first checks and reaches the later ones.
void WaveMutator::Reformat(Bytes& bytes)
{
    const std::vector<std::size_t> chunks = FormatChunks(bytes);
    if (chunks.empty())
        return;
    const std::size_t body = chunks[Below(chunks.size())] + 8;
    switch (Below(4)) {
    case 0:
        Put(bytes, body, kFormatTags[Below(kFormatTags.size())], 2);
        break;
    case 1:
        Put(bytes, body + 2, kChannels[Below(kChannels.size())], 2);
        break;
    case 2:
        Put(bytes, body + 4, kRates[Below(kRates.size())], 4);
        break;
    default:
        Put(bytes, body + 14, kBits[Below(kBits.size())], 2);
        break;
    }
    const std::uint32_t channels = bytes[body + 2] | bytes[body + 3] << 8;
    const std::uint32_t bits = bytes[body + 14] | bytes[body + 15] << 8;
    const std::uint32_t rate = bytes[body + 4] | bytes[body + 5] << 8 | bytes[body + 6] << 16
        | static_cast<std::uint32_t>(bytes[body + 7]) << 24;
    const std::uint32_t blockAlign = channels * bits / 8;
    Put(bytes, body + 12, blockAlign, 2);
    Put(bytes, body + 8, rate * blockAlign, 4);
}

// The first format chunk written twice, the copy then changed: two readers
// of the file may each believe another one.
void WaveMutator::DoubleFormat(Bytes& bytes)
{
    const std::vector<std::size_t> chunks = FormatChunks(bytes);
    if (chunks.empty())
        return;
    const std::size_t at = chunks.front();
    const std::uint64_t size
        = bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | static_cast<std::uint64_t>(bytes[at + 7]) << 24;
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(8 + size + (size & 1), bytes.size() - at));
    const Bytes copy(
        bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at + length), copy.begin(), copy.end());
    Reformat(bytes);
}

}  // namespace fuzz

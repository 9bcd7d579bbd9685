// SPDX-License-Identifier: MIT
#include "WaveBuilder.h"

#include <bit>
#include <fstream>
#include <stdexcept>

namespace wave {

namespace {

constexpr std::uint16_t kExtensible = 0xFFFE;
// Follows the two-byte format code in FormatChunk, completing the 16 bytes of the GUID.
constexpr std::uint8_t kGuidTail[14]
    = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

Bytes Tag(const std::string& id)
{
    return Bytes(id.begin(), id.end());
}

// Each sample's bits as a little-endian word of the same size.
template <typename Sample, typename Word> Bytes Ieee(const std::vector<Sample>& samples, Bytes (*le)(Word))
{
    // bit_cast compiles only when Sample and Word have the same size, so a mismatched `le` is
    // caught at build time.
    Bytes bytes;
    bytes.reserve(samples.size() * sizeof(Word));
    for (Sample s : samples) {
        const Bytes word = le(std::bit_cast<Word>(s));
        bytes.insert(bytes.end(), word.begin(), word.end());
    }
    return bytes;
}

void WriteOut(const std::filesystem::path& path, const Bytes& bytes, std::ios::openmode mode)
{
    std::ofstream out(path, std::ios::binary | mode);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

Bytes Le16(std::uint16_t value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

Bytes Le32(std::uint32_t value)
{
    // The low half goes first at each level: 0x11223344 becomes 44 33 22 11.
    return Join({Le16(static_cast<std::uint16_t>(value)), Le16(static_cast<std::uint16_t>(value >> 16))});
}

Bytes Le64(std::uint64_t value)
{
    return Join({Le32(static_cast<std::uint32_t>(value)), Le32(static_cast<std::uint32_t>(value >> 32))});
}

Bytes Join(const std::vector<Bytes>& parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

Bytes Chunk(const std::string& id, const Bytes& body)
{
    // The size field leaves out the pad byte: a 3-byte body records 3 but yields 12 bytes. Riff
    // measures the joined chunks, so its own size does count the pad.
    Bytes chunk = Join({Tag(id), Le32(static_cast<std::uint32_t>(body.size())), body});
    if (body.size() % 2 != 0)
        chunk.push_back(0);
    return chunk;
}

Bytes FormatChunk(const Format& f)
{
    // Multiplied before dividing: 2 channels of 24 bits give 6. A blockAlign given by the caller
    // also changes the byte rate below, so the two fields stay consistent with each other.
    const std::uint16_t blockAlign = f.blockAlign.value_or(static_cast<std::uint16_t>(f.channels * f.bits / 8));
    Bytes body = Join({Le16(f.subformat ? kExtensible : f.tag), Le16(f.channels), Le32(f.sampleRate),
        Le32(f.sampleRate * blockAlign), Le16(blockAlign), Le16(f.bits)});
    // The 22 counts what follows it: 2 bytes of valid bits, 4 of speaker mask and 16 of GUID. The
    // body grows from 16 bytes to 40, and f.tag is not written at all.
    if (f.subformat) {
        // Front centre for mono; any other channel count gets front left and right.
        const std::uint32_t speakers = f.channels == 1 ? 0x4 : 0x3;
        body = Join({body, Le16(22), Le16(f.bits), Le32(speakers), Le16(*f.subformat),
            Bytes(std::begin(kGuidTail), std::end(kGuidTail))});
    }
    return Chunk("fmt ", body);
}

Bytes Riff(const std::vector<Bytes>& chunks)
{
    const Bytes body = Join(chunks);
    // The 4 is for "WAVE"; the RIFF id and the size field itself are not counted.
    return Join({Tag("RIFF"), Le32(static_cast<std::uint32_t>(body.size() + 4)), Tag("WAVE"), body});
}

Bytes Header(const Format& format, std::uint32_t dataBytes)
{
    const Bytes fmt = FormatChunk(format);
    // The 8 is the data chunk's id and size. A plain format's fmt chunk takes 24 bytes, so 100
    // data bytes record 136 here, after a header of 44 bytes.
    return Join({Tag("RIFF"), Le32(static_cast<std::uint32_t>(4 + fmt.size() + 8 + dataBytes)), Tag("WAVE"), fmt,
        Tag("data"), Le32(dataBytes)});
}

Bytes Wave(const Format& format, const Bytes& data)
{
    return Riff({FormatChunk(format), Chunk("data", data)});
}

Bytes Pcm16(const std::vector<std::int16_t>& samples)
{
    Bytes bytes;
    bytes.reserve(samples.size() * 2);
    for (std::int16_t s : samples) {
        // The cast keeps the two's complement bits: -2 becomes 0xFFFE, written FE FF.
        const Bytes le = Le16(static_cast<std::uint16_t>(s));
        bytes.insert(bytes.end(), le.begin(), le.end());
    }
    return bytes;
}

Bytes Float32(const std::vector<float>& samples)
{
    return Ieee(samples, &Le32);
}

Bytes Float64(const std::vector<double>& samples)
{
    return Ieee(samples, &Le64);
}

std::vector<std::int16_t> Square(std::size_t frames, std::int16_t amplitude, std::size_t period)
{
    std::vector<std::int16_t> samples(frames);
    // The period must not be zero. An odd one has the longer half low: 5 gives two high frames,
    // then three low.
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] = (i % period) < period / 2 ? amplitude : static_cast<std::int16_t>(-amplitude);
    return samples;
}

void Write(const std::filesystem::path& path, const Bytes& bytes)
{
    // Truncates the existing file rather than replacing it, so a reader that already has it open
    // sees the new bytes.
    WriteOut(path, bytes, std::ios::trunc);
}

void Append(const std::filesystem::path& path, const Bytes& bytes)
{
    WriteOut(path, bytes, std::ios::app);
}

}  // namespace wave

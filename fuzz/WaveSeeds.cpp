// SPDX-License-Identifier: MIT
#include "WaveSeeds.h"

#include "WaveBuilder.h"

namespace fuzz {

namespace {

using wave::Format;

// Frames, not samples: a 24-bit stereo seed holds 64 * 2 * 3 = 384 bytes of data.
constexpr std::size_t kFrames = 64;

// A ramp across the whole range of the format's samples, so that every bit
// of them matters to the decoder.
Bytes Ramp(const Format& format)
{
    const std::size_t sampleBytes = format.bits / 8u;
    Bytes data(kFrames * format.channels * sampleBytes);
    // Each byte keeps only the low eight bits of the sum: in 16-bit data, byte 7 gets 7 * 37 + 3 =
    // 262, stored as 6.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 37 + i / sampleBytes);
    return data;
}

Bytes Plain(const Format& format)
{
    return wave::Wave(format, Ramp(format));
}

Bytes WithChunksAround(const Format& format)
{
    // The LIST body is 5 bytes long, an odd length, after which RIFF calls for a pad byte. JUNK
    // follows the samples, so data does not run to the file's end.
    return wave::Riff({wave::Chunk("LIST", Bytes(5, 'x')), wave::FormatChunk(format),
        wave::Chunk("fact", wave::Le32(kFrames)), wave::Chunk("data", Ramp(format)), wave::Chunk("JUNK", Bytes(6, 0))});
}

Bytes OfUnknownLength(const Format& format)
{
    Bytes bytes = wave::Join({wave::Header(format, 0xFFFFFFFF), Ramp(format)});
    const Bytes unknown = wave::Le32(0xFFFFFFFF);
    // The RIFF size sits at offset 4, right after the tag; both it and the data size now read
    // 0xFFFFFFFF.
    std::copy(unknown.begin(), unknown.end(), bytes.begin() + 4);
    return bytes;
}

}  // namespace

std::vector<Seed> WaveSeeds()
{
    const Format mono16;
    // The replay picks seeds by index, so reordering or adding entries changes what a given --seed
    // produces. Names become file names there and must stay distinct. The ADPCM entry has two
    // 256-byte blocks of fixed filler, since Ramp would yield nothing for 4 bits.
    return {
        {"pcm8-mono", Plain(Format().Bits(8))},
        {"pcm16-mono", Plain(mono16)},
        {"pcm16-stereo", Plain(Format().Channels(2).Rate(44100))},
        {"pcm24-stereo", Plain(Format().Channels(2).Bits(24).Rate(22050))},
        {"pcm32-mono", Plain(Format().Bits(32))},
        {"float32-stereo", Plain(Format().Tag(3).Channels(2).Bits(32))},
        {"float64-mono", Plain(Format().Tag(3).Bits(64).Rate(8000))},
        {"extensible-pcm16", Plain(Format().Channels(2).Extensible(1))},
        {"extensible-float32", Plain(Format().Bits(32).Extensible(3))},
        {"lowest-rate", Plain(Format().Rate(1000))},
        {"highest-rate", Plain(Format().Channels(2).Rate(384000))},
        {"chunks-around", WithChunksAround(mono16)},
        {"unknown-length", OfUnknownLength(Format().Channels(2).Bits(24))},
        {"no-samples", wave::Wave(mono16, {})},
        {"ima-adpcm", wave::Wave(Format().Tag(0x11).Bits(4).BlockAlign(256), Bytes(512, 0x17))},
    };
}

}  // namespace fuzz

// SPDX-License-Identifier: MIT
// A sound file may be larger than 2 GiB, past what a 32-bit file offset
// reaches; it opens and streams like any other.
#include "ScratchDir.h"
#include "WaveBuilder.h"
#include "WaveFile.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using wave::Bytes;

constexpr std::size_t kFrames = 480;
constexpr std::int16_t kHalfScale = 0x4000;
// libsndfile skips no chunk of 2 GiB or more, so two smaller ones lead up to
// the samples. The file holds them sparse: they take no room.
constexpr std::uint32_t kGap = 0x50000000;

Bytes Junk(std::uint32_t claimed)
{
    return wave::Join({Bytes{'J', 'U', 'N', 'K'}, wave::Le32(claimed)});
}

TEST(LargeFile, ReadsSamplesPast2GiB)
{
    const ScratchDir dir;
    const fs::path path = dir / "sonido.wav";
    const wave::Format format;
    const Bytes fmt = wave::FormatChunk(format);
    const Bytes data = wave::Chunk("data", wave::Pcm16(std::vector<std::int16_t>(kFrames, kHalfScale)));
    const auto riffSize = static_cast<std::uint32_t>(4 + fmt.size() + 2 * (8 + kGap) + data.size());
    wave::Write(path, wave::Join({Bytes{'R', 'I', 'F', 'F'}, wave::Le32(riffSize), Bytes{'W', 'A', 'V', 'E'}, fmt}));
    for (int gap = 0; gap < 2; ++gap) {
        wave::Append(path, Junk(kGap));
        fs::resize_file(path, fs::file_size(path) + kGap);
    }
    wave::Append(path, data);
    ASSERT_GT(fs::file_size(path), std::uintmax_t{1} << 31);

    WaveFile file(path.string());
    std::vector<float> samples(kFrames + 1);
    ASSERT_EQ(file.Read(samples.data(), kFrames + 1), kFrames);
    EXPECT_FLOAT_EQ(samples.front(), 0.5f);
    EXPECT_FLOAT_EQ(samples[kFrames - 1], 0.5f);
}

}  // namespace

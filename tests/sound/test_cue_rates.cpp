// SPDX-License-Identifier: MIT
// A cue at another rate than the device's is converted on its way, and must
// still be heard whole, to its last frame: the game's own sounds are at
// 22050 Hz, and a player may put any rate from 1000 to 384000 Hz in their
// place. SDL's disk driver records what the device played, 16-bit stereo at
// 48 kHz; each cue holds one level throughout, so every frame of it is heard
// as a frame that is not silent.
#include "DiskService.h"
#include "Eventually.h"
#include "ScratchDir.h"
#include "TMediaPlayer.h"
#include "WaveBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kDeviceRate = 48000;
constexpr std::size_t kFrameBytes = 4;

struct RateCase {
    const char* label;
    std::uint32_t rate;
    std::uint16_t channels;
    std::size_t frames;
};

void PrintTo(const RateCase& c, std::ostream* out)
{
    *out << c.label;
}

// The lengths end the sound at the places where SDL's stream once kept its
// last frames back, or all of it.
const RateCase kCases[] = {
    {"GameSoundAt22050", 22050, 1, 13230},
    {"At22050", 22050, 1, 9917},
    {"At1000", 1000, 1, 517},
    {"StereoAt8000", 8000, 2, 1000},
    {"StereoAt44100", 44100, 2, 5000},
    {"At96000", 96000, 1, 3072},
    {"At384000", 384000, 1, 3072},
    {"StereoAt384000", 384000, 2, 5000},
    {"AtTheDeviceRate", 48000, 1, 4800},
};

std::uintmax_t Size(const fs::path& path)
{
    return fs::exists(path) ? fs::file_size(path) : 0;
}

// The left samples recorded after `from` bytes, once at least `frames` are there.
std::vector<std::int16_t> Recorded(const fs::path& path, std::uintmax_t from, std::size_t frames)
{
    Eventually([&] { return Size(path) >= from + frames * kFrameBytes; }, std::chrono::seconds(60));
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    std::vector<std::int16_t> left;
    char frame[kFrameBytes];
    while (left.size() < frames && in.read(frame, kFrameBytes))
        left.push_back(DiskService::Sample(frame));
    return left;
}

class CueRate : public ::testing::TestWithParam<RateCase> { };

TEST_P(CueRate, IsHeardToItsLastFrame)
{
    const RateCase& c = GetParam();
    const DiskService disk;
    const ScratchDir dir;
    const wave::Format format = wave::Format().Rate(c.rate).Channels(c.channels);
    const std::vector<std::int16_t> level(c.frames * c.channels, 8000);
    wave::Write(dir / "sonido.wav", wave::Wave(format, wave::Pcm16(level)));

    TMediaPlayer media;
    media.FileName = (dir / "sonido.wav").string();
    media.Open();
    media.Play();

    const std::size_t expected = c.frames * kDeviceRate / c.rate;
    // A resampler blurs each end of the sound by a few of the file's frames,
    // which may round to silence or ring on past it.
    const std::size_t tolerance = 64 + 4 * kDeviceRate / c.rate;
    // A second of silence after the cue is time enough for any of it held back.
    const std::vector<std::int16_t> heard = Recorded(disk.Output(), 0, expected + kDeviceRate);
    ASSERT_EQ(heard.size(), expected + kDeviceRate) << "the device stopped recording";
    const auto sounding
        = static_cast<std::size_t>(std::count_if(heard.begin(), heard.end(), [](std::int16_t s) { return s != 0; }));
    EXPECT_GE(sounding + tolerance, expected) << "the end of the cue was not heard";
    EXPECT_LE(sounding, expected + tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Sound, CueRate, ::testing::ValuesIn(kCases), [](const auto& info) { return std::string(info.param.label); });

}  // namespace

// SPDX-License-Identifier: MIT
// A device whose sound server went away, as SDL 3 under sdl2-compat tells it:
// in an event alone, naming device 0 (src/sound/README.md, "A removed
// device"). On that word alone the service closes it, and the next cue opens
// a device anew and is heard.
#include "DiskService.h"
#include "Eventually.h"
#include "ScratchDir.h"
#include "TMediaPlayer.h"
#include "WaveBuilder.h"

#include <SDL_events.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Whether the device has played anything but silence into `path`.
bool SoundIn(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::any_of(
        std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), [](char c) { return c != 0; });
}

TEST(RemovedDevice, IsClosedOnSdlsWordAndTheNextCueOpensOneAnew)
{
    const ScratchDir dir;
    wave::Write(dir / "golpe.wav", wave::Wave(wave::Format{}, wave::Pcm16(wave::Square(4800, 8000, 48))));
    const DiskService disk;  // open for an hour unless it stops
    TMediaPlayer media;
    media.FileName = (dir / "golpe.wav").string();
    media.Open();
    media.Play();
    ASSERT_TRUE(Eventually([&] { return SoundIn(disk.Output()); }));
    // Seen through the service, which opened SDL's events with the device:
    // what is in the file tells nothing of that to ThreadSanitizer.
    ASSERT_TRUE(Eventually([&] { return disk.Service().OutputOpen(); }));

    SDL_Event removed{};
    removed.type = SDL_AUDIODEVICEREMOVED;
    removed.adevice.which = 0;
    ASSERT_EQ(SDL_PushEvent(&removed), 1) << SDL_GetError();
    EXPECT_TRUE(Eventually([&] { return !disk.Service().OutputOpen(); })) << "the removed device stays open";

    fs::remove(disk.Output());  // the driver starts a new file when it opens
    media.Play();
    EXPECT_TRUE(Eventually([&] { return SoundIn(disk.Output()); })) << "the next cue is not heard";
}

}  // namespace

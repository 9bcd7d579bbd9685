// SPDX-License-Identifier: MIT
// The game standing between two games holds what it held before its first
// cue: the device closed and SDL's audio ended, none of SDL's threads or
// descriptors left, however the device ended (quietly after its linger, or
// lost under a running game). And a service that has ended leaves nothing of
// its own or of SDL's running, so that the program's libraries can be
// unloaded at its exit; the real service ends so at every exit.
#include "DiskService.h"
#include "Eventually.h"
#include "ScratchDir.h"
#include "TMediaPlayer.h"
#include "WaveBuilder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The threads and the descriptors of this program.
struct Held {
    std::ptrdiff_t threads = 0;
    std::ptrdiff_t descriptors = 0;
    bool operator==(const Held&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Held& held)
{
    return out << held.threads << " threads, " << held.descriptors << " descriptors";
}

Held Now()
{
    const auto entries
        = [](const char* dir) { return std::distance(fs::directory_iterator(dir), fs::directory_iterator{}); };
    return {entries("/proc/self/task"), entries("/proc/self/fd")};
}

// What the program holds before it makes a thread of its own: ThreadSanitizer's
// runtime starts one of its own with the program's first, and keeps it. A
// joined thread can still be listed for a while (under qemu-user, join returns
// before the thread has ended), so the reading waits until it has gone.
Held BeforeAnyThread()
{
    pid_t first = 0;
    std::thread([&first] { first = gettid(); }).join();
    const fs::path listed = fs::path("/proc/self/task") / std::to_string(first);
    Eventually([&] { return !fs::exists(listed); });
    return Now();
}

void WriteKnock(const fs::path& path)
{
    wave::Write(path, wave::Wave(wave::Format{}, wave::Pcm16(wave::Square(4800, 8000, 48))));
}

// A device that went away under the game, as SDL tells it.
void RemoveDevice(const DiskService& disk)
{
    ASSERT_TRUE(Eventually([&] { return disk.Service().OutputOpen(); })) << "the device never opens";
    SDL_Event removed{};
    removed.type = SDL_AUDIODEVICEREMOVED;
    removed.adevice.which = 0;
    ASSERT_EQ(SDL_PushEvent(&removed), 1) << SDL_GetError();
}

struct EndCase {
    const char* name;
    std::chrono::milliseconds linger;
    std::function<void(const DiskService&)> end;  // what ends the device before its linger, if anything
};

void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.name;
}

const EndCase kEndCases[] = {
    {.name = "QuietAfterItsLinger", .linger = std::chrono::milliseconds(50), .end = nullptr},
    {.name = "LostUnderTheGame", .linger = std::chrono::hours(1), .end = RemoveDevice},
};

class StandingGame : public ::testing::TestWithParam<EndCase> { };

TEST_P(StandingGame, HoldsWhatItHeldBeforeItsFirstCue)
{
    const EndCase& c = GetParam();
    const ScratchDir dir;
    WriteKnock(dir / "golpe.wav");
    const DiskService disk(c.linger);
    TMediaPlayer media;
    media.FileName = (dir / "golpe.wav").string();
    media.Open();
    const Held before = Now();
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    media.Play();
    // The disk driver makes its file when the device opens.
    ASSERT_TRUE(Eventually([&] { return fs::exists(disk.Output()); })) << "the cue opens no device";
    if (c.end) {
        ASSERT_NO_FATAL_FAILURE(c.end(disk));
    }
    EXPECT_TRUE(Eventually([&] { return !disk.Service().OutputOpen() && SDL_WasInit(SDL_INIT_AUDIO) == 0; }))
        << "the device stays open, or SDL's audio stays started after it closed";
    EXPECT_TRUE(Eventually([&] { return Now() == before; })) << "now " << Now() << ", before " << before;
}

INSTANTIATE_TEST_SUITE_P(
    Sound, StandingGame, ::testing::ValuesIn(kEndCases), [](const auto& info) { return std::string(info.param.name); });

TEST(EndedService, LeavesNothingRunningAndItsSoundsCanStillBeClosed)
{
    const ScratchDir dir;
    WriteKnock(dir / "golpe.wav");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (dir / "salida.raw").c_str(), 1);
    const Held before = BeforeAnyThread();
    SdlMediaService service(std::chrono::hours(1), std::chrono::hours(1));
    MediaService::Install(&service);
    {
        TMediaPlayer media;
        media.FileName = (dir / "golpe.wav").string();
        media.Open();
        media.Play();
        const bool opened = Eventually([&] { return service.OutputOpen(); });
        service.End();
        MediaService::Install(nullptr);
        ASSERT_TRUE(opened) << "the cue opens no device";
        EXPECT_FALSE(service.OutputOpen());
        EXPECT_EQ(SDL_WasInit(0), 0u) << "SDL is still started";
        media.Play();  // heard by nobody, and harmless
    }
    EXPECT_TRUE(Eventually([&] { return Now() == before; })) << "now " << Now() << ", before " << before;
}

// The real service, from the module beside the program, with its device
// open when its end comes: played again until SDL's audio is seen started.
bool PlayThroughTheRealService(const fs::path& dir, TMediaPlayer& media)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    WriteKnock(dir / "golpe.wav");
    media.FileName = (dir / "golpe.wav").string();
    media.Open();
    return Eventually([&] {
        media.Play();
        return SDL_WasInit(SDL_INIT_AUDIO) != 0;
    });
}

TEST(RealService, ShutdownLeavesNothingRunning)
{
    const ScratchDir dir;
    const Held before = BeforeAnyThread();
    {
        TMediaPlayer media;
        ASSERT_TRUE(PlayThroughTheRealService(dir.Path(), media)) << "the cue opens no device";
        MediaService::Shutdown();
        EXPECT_EQ(SDL_WasInit(0), 0u) << "SDL is still started";
    }
    // The module stays loaded, and the thread that loaded it has ended.
    EXPECT_TRUE(Eventually([&] { return Now() == before; })) << "now " << Now() << ", before " << before;
}

TEST(RealServiceDeathTest, ExitWhileASoundPlaysEndsTheProgramCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const ScratchDir dir;
            TMediaPlayer media;
            PlayThroughTheRealService(dir.Path(), media);
            fs::remove_all(dir.Path());  // no destructor runs
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

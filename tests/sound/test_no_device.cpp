// SPDX-License-Identifier: MIT
// Without any audio device the game plays on in silence: good cues open and
// play without a word, bad files still fail, and standard error is told of
// the missing sound once in the whole run. This program's only test, so that
// it sees the run's first cue.
#include "EMCIDeviceError.h"
#include "Eventually.h"
#include "ScratchDir.h"
#include "SdlMediaService.h"
#include "TMediaPlayer.h"
#include "WaveBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Sends standard error to a file while it lives.
class StderrToFile {
public:
    explicit StderrToFile(const std::filesystem::path& path)
    {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~StderrToFile()
    {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    StderrToFile(const StderrToFile&) = delete;
    StderrToFile& operator=(const StderrToFile&) = delete;

private:
    int saved_ = -1;
};

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string Told(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream told;
    told << in.rdbuf();
    return told.str();
}

void Cues(TMediaPlayer& media, const ScratchDir& dir)
{
    for (int cue = 0; cue < 3; ++cue) {
        SCOPED_TRACE("cue " + std::to_string(cue));
        media.FileName = (dir / "golpe.wav").string();
        EXPECT_NO_THROW(media.Open());
        EXPECT_NO_THROW(media.Play());
        EXPECT_NO_THROW(media.Play());
        media.FileName = (dir / "pierde.wav").string();
        EXPECT_THROW(media.Open(), EMCIDeviceError);
    }
}

TEST(NoDevice, CuesPlaySilentlyAndTheLackIsToldOnce)
{
    const ScratchDir dir;
    const std::filesystem::path told = dir / "stderr.txt";
    wave::Write(dir / "golpe.wav", wave::Wave(wave::Format{}, wave::Pcm16(wave::Square(4800, 8000, 48))));
    {
        const StderrToFile capture(told);
        // A service of the test's own: its end waits for all it had to say.
        SdlMediaService service;
        MediaService::Install(&service);
        TMediaPlayer media;
        Cues(media, dir);
        // The device is looked for on the service's own thread.
        Eventually([&] { return !Told(told).empty(); }, std::chrono::seconds(10));
        Cues(media, dir);
        MediaService::Install(nullptr);
    }
    EXPECT_EQ(Occurrences(Told(told), "sin sonido"), 1u) << Told(told);
    EXPECT_EQ(Occurrences(Told(told), "\n"), 1u) << Told(told);
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "tarquel-ningun-driver", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

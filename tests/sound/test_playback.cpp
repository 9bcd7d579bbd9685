// SPDX-License-Identifier: MIT
// What the device really plays. SDL's disk driver writes every frame the
// callback produced to a file, 16-bit stereo at 48 kHz as the service asks
// (the device opens at the first play, which starts the file);
// each recorded sample is read back as a letter naming the part of which cue
// it belongs to, so a recording reads like "...aaAAAA...bbBBB...".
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
#include <functional>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChannels = 2;
constexpr std::size_t kMarkerFrames = 480;
constexpr std::size_t kPeriod = 48;
// A sample goes from 16 bits to float and back, so it may move a little.
constexpr int kTolerance = 4;

// A cue: a run of one level at its start, then a square wave.
struct CueSound {
    std::string fileName;
    std::int16_t marker;
    std::int16_t tone;
    char markerLetter;
    char toneLetter;
    std::size_t toneFrames;
};

const CueSound kLong{"largo.wav", 3000, 8000, 'a', 'A', 48000 * 30};
const CueSound kShort{"corto.wav", 12000, 20000, 'b', 'B', 12000};

bool Near(int value, int level)
{
    return std::abs(value - level) <= kTolerance;
}

char Letter(std::int16_t sample)
{
    if (sample == 0)
        return '.';
    for (const CueSound* cue : {&kLong, &kShort}) {
        if (Near(sample, cue->marker))
            return cue->markerLetter;
        if (Near(sample, cue->tone) || Near(sample, -cue->tone))
            return cue->toneLetter;
    }
    return '?';
}

void WriteCue(const fs::path& folder, const CueSound& cue)
{
    std::vector<std::int16_t> samples(kMarkerFrames, cue.marker);
    const std::vector<std::int16_t> tone = wave::Square(cue.toneFrames, cue.tone, kPeriod);
    samples.insert(samples.end(), tone.begin(), tone.end());
    wave::Write(folder / cue.fileName, wave::Wave(wave::Format{}, wave::Pcm16(samples)));
}

std::size_t Count(const std::string& letters, char letter)
{
    return static_cast<std::size_t>(std::count(letters.begin(), letters.end(), letter));
}

// The driver's output from the start of its file, or, from a gated device,
// all that the test has let it play.
class DiskRecording {
public:
    explicit DiskRecording(fs::path path) : path_(std::move(path)) { }
    explicit DiskRecording(const DiskService& gated) : gated_(&gated) { }

    // Polls until `done` holds for the letters so far. The deadline is
    // generous and only keeps a broken build from hanging.
    bool WaitFor(const std::function<bool(const std::string&)>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            Update();
            if (done(letters_))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    const std::string& Letters() const { return letters_; }

private:
    void Update()
    {
        std::vector<char> bytes = odd_;
        const std::vector<char> more = gated_ != nullptr ? gated_->Take() : ReadFile();
        bytes.insert(bytes.end(), more.begin(), more.end());
        const std::size_t got = bytes.size() / sizeof(std::int16_t);
        for (std::size_t i = 0; i < got; ++i)
            letters_ += Letter(DiskService::Sample(&bytes[2 * i]));
        odd_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(got * sizeof(std::int16_t)), bytes.end());
    }

    std::vector<char> ReadFile()
    {
        std::ifstream in(path_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(offset_));
        std::vector<char> bytes(1 << 20);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        offset_ += bytes.size();
        return bytes;
    }

    fs::path path_;
    const DiskService* gated_ = nullptr;
    std::uintmax_t offset_ = 0;
    std::vector<char> odd_;  // half a sample, read before its other half was written
    std::string letters_;
};

// Whether the latest start of `cue` was heard whole, then silence.
std::function<bool(const std::string&)> PlayedThrough(const CueSound& cue)
{
    const std::string whole = std::string(kMarkerFrames * kChannels, cue.markerLetter)
        + std::string(cue.toneFrames * kChannels, cue.toneLetter);
    return [whole, &cue](const std::string& heard) {
        const std::size_t lastMarker = heard.rfind(cue.markerLetter);
        if (lastMarker == std::string::npos)
            return false;
        const std::size_t start = heard.find_last_not_of(cue.markerLetter, lastMarker) + 1;
        const std::size_t end = start + whole.size();
        return heard.compare(start, whole.size(), whole) == 0 && heard.size() > end + 4096
            && heard.find_first_not_of('.', end) == std::string::npos;
    };
}

std::function<bool(const std::string&)> Heard(char letter, std::size_t samples)
{
    return [letter, samples](const std::string& heard) { return Count(heard, letter) >= samples; };
}

class Playback : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteCue(dir_.Path(), kLong);
        WriteCue(dir_.Path(), kShort);
    }
    void Open(TMediaPlayer& media, const CueSound& cue)
    {
        media.FileName = (dir_ / cue.fileName).string();
        media.Open();
    }

    // Gated, so that a cue cannot play out while the test is not looking.
    DiskService disk_{std::chrono::hours(1), DiskService::Pace::Gated};
    DiskRecording recording{disk_};

private:
    ScratchDir dir_;
};

TEST_F(Playback, EveryFrameOfTheCueIsPlayedOnceInOrder)
{
    TMediaPlayer media;
    Open(media, kShort);
    media.Play();
    ASSERT_TRUE(recording.WaitFor(PlayedThrough(kShort)));

    const std::string& heard = recording.Letters();
    EXPECT_EQ(Count(heard, 'b'), kMarkerFrames * kChannels) << "the cue is heard once";
    EXPECT_EQ(heard.find_first_not_of('.'), heard.find('b')) << "nothing but silence comes before the cue";
}

TEST_F(Playback, PlayStartsAgainFromTheBeginning)
{
    constexpr std::size_t kMarkerSamples = kMarkerFrames * kChannels;
    TMediaPlayer media;
    Open(media, kShort);
    media.Play();
    ASSERT_TRUE(recording.WaitFor(Heard('B', 1)));
    media.Play();
    ASSERT_TRUE(recording.WaitFor(PlayedThrough(kShort)));
    EXPECT_EQ(Count(recording.Letters(), 'b'), 2 * kMarkerSamples);
    EXPECT_LT(Count(recording.Letters(), 'B'), 2 * kShort.toneFrames * kChannels) << "the first play was cut";

    media.Play();  // after its end the sound is still open
    ASSERT_TRUE(recording.WaitFor(Heard('b', 3 * kMarkerSamples)));
    EXPECT_TRUE(recording.WaitFor(PlayedThrough(kShort)));
}

// What the tests above rely on: a gated device plays no further than a few
// buffers past what the test has read, however long the test looks away.
TEST_F(Playback, TheGateHoldsTheDeviceWhileTheTestLooksAway)
{
    TMediaPlayer media;
    Open(media, kShort);
    media.Play();
    ASSERT_TRUE(recording.WaitFor(Heard('B', 1)));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the cue plays out in 60 ms
    ASSERT_TRUE(recording.WaitFor(Heard('B', 2)));
    EXPECT_LT(Count(recording.Letters(), 'B'), kShort.toneFrames * kChannels / 2);
}

// At every fiftieth point the 50-point cue follows the hit cue at once;
// a cue may also come while the last one is clearly heard.
class NextCue : public Playback, public ::testing::WithParamInterface<bool> { };

TEST_P(NextCue, CutsOffTheLastAtOnce)
{
    const bool lastIsHeardFirst = GetParam();
    TMediaPlayer media;
    Open(media, kLong);
    media.Play();
    if (lastIsHeardFirst) {
        ASSERT_TRUE(recording.WaitFor(Heard('A', 1)));
    }
    Open(media, kShort);
    media.Play();
    ASSERT_TRUE(recording.WaitFor(PlayedThrough(kShort)));

    const std::string& heard = recording.Letters();
    EXPECT_EQ(heard.find_first_of("aA", heard.find('b')), std::string::npos)
        << "the last cue is heard after the next began";
    EXPECT_LT(Count(heard, 'A'), kLong.toneFrames * kChannels);
    EXPECT_EQ(Count(heard, '?'), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cues, NextCue, ::testing::Bool(),
    [](const auto& info) { return info.param ? "WhileTheLastIsHeard" : "InTheSameTick"; });

TEST_F(Playback, ClosingThePlayerSilencesItsCue)
{
    auto media = std::make_unique<TMediaPlayer>();
    Open(*media, kLong);
    media->Play();
    ASSERT_TRUE(recording.WaitFor(Heard('A', 1)));
    media.reset();

    constexpr std::size_t kSilentSamples = 48000 * kChannels;
    const std::size_t closedAt = recording.Letters().size();
    ASSERT_TRUE(recording.WaitFor(
        [closedAt](const std::string& heard) { return heard.size() > closedAt + 2 * kSilentSamples; }));
    const std::string& heard = recording.Letters();
    EXPECT_EQ(heard.find_first_not_of('.', heard.size() - kSilentSamples), std::string::npos);
    EXPECT_LT(Count(heard, 'A'), kLong.toneFrames * kChannels);
}

// Between cues the device is closed, so that its thread sleeps; a cue after
// that opens it again and is heard whole from its first frame.
TEST(Device, OpensForACueAndClosesOnceQuiet)
{
    const ScratchDir dir;
    WriteCue(dir.Path(), kShort);
    const DiskService disk(std::chrono::milliseconds(50));
    TMediaPlayer media;
    media.FileName = (dir / kShort.fileName).string();
    media.Open();
    EXPECT_FALSE(disk.Service().OutputOpen()) << "opening a sound does not open the device";

    for (int cue = 0; cue < 2; ++cue) {
        SCOPED_TRACE("cue " + std::to_string(cue));
        fs::remove(disk.Output());  // the driver starts a new file when it opens
        DiskRecording recording(disk.Output());
        // Plays come thick and fast while the device is opening.
        for (int play = 0; play < 50; ++play) {
            media.Play();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ASSERT_TRUE(recording.WaitFor(PlayedThrough(kShort)));
        const std::string& heard = recording.Letters();
        EXPECT_EQ(heard.find_first_not_of('.'), heard.find('b')) << "nothing but silence comes before the cue";

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (disk.Service().OutputOpen() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(disk.Service().OutputOpen()) << "the device stays open after the cue";
        const auto closedAt = fs::file_size(disk.Output());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(fs::file_size(disk.Output()), closedAt) << "a device still plays after it was closed";
    }
}

// In a running game the ball takes a few seconds from one hit to the next:
// the device the last cue opened is still open for the next one, so that it
// need not wait for an opening, and it closes once the game has gone quiet.
// The service lingers from the later of the last play and the last sound
// heard, so the device closes no sooner than the linger after the play: a
// slow machine only closes it later.
TEST(Device, StaysOpenBetweenHitsAndClosesWhenTheGameIsQuiet)
{
    const ScratchDir dir;
    WriteCue(dir.Path(), kShort);
    const DiskService disk(SdlMediaService::kLinger);
    TMediaPlayer media;
    media.FileName = (dir / kShort.fileName).string();
    media.Open();
    DiskRecording recording(disk.Output());
    const auto played = std::chrono::steady_clock::now();
    media.Play();
    ASSERT_TRUE(recording.WaitFor(PlayedThrough(kShort)));

    const auto limit
        = std::chrono::duration_cast<std::chrono::seconds>(SdlMediaService::kLinger) + std::chrono::seconds(20);
    ASSERT_TRUE(Eventually([&] { return !disk.Service().OutputOpen(); }, limit))
        << "the device stays open while the game is quiet";
    EXPECT_GE(std::chrono::steady_clock::now() - played, SdlMediaService::kLinger)
        << "the device closed before the game had been quiet for its linger";
}

// The device is not closed while a cue is still to be heard, however slowly
// it opened and however long its thread waits between buffers.
TEST(Device, HearsTheWholeCueWhateverTheLinger)
{
    const ScratchDir dir;
    WriteCue(dir.Path(), kShort);
    const DiskService disk(std::chrono::milliseconds(1));
    TMediaPlayer media;
    media.FileName = (dir / kShort.fileName).string();
    media.Open();
    DiskRecording recording(disk.Output());
    media.Play();
    EXPECT_TRUE(recording.WaitFor(Heard('B', kShort.toneFrames * kChannels)))
        << "heard " << Count(recording.Letters(), 'B') << " of " << kShort.toneFrames * kChannels;
}

}  // namespace

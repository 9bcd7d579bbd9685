// SPDX-License-Identifier: MIT
// Cues through the real sound service, at random, for as long as asked: three
// players start, restart and drop their sounds while the files beneath them
// are rewritten in place, replaced, damaged and removed, and the device's
// thread streams whatever is playing. A good file must always open, a missing
// one must always fail, nothing but the game's own error may come out, and
// nothing may crash, race or hang (the sanitizer builds watch for those).
//   sound_soak [--seed S] [--steps N] [--trace]
#include "EMCIDeviceError.h"
#include "ScratchDir.h"
#include "SoakOptions.h"
#include "TMediaPlayer.h"
#include "WaveBuilder.h"
#include "WaveMutator.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;
using wave::Bytes;
using wave::Format;

constexpr std::array<const char*, 3> kFiles = {"uno.wav", "dos.wav", "tres.wav"};
constexpr std::size_t kPlayers = 3;

enum class FileState { Good, Damaged, Missing };

// Sounds from a fiftieth of a second to half a second, in every layout the
// game plays, so that cues overlap and cut each other off mid-stream.
Bytes GoodSound(fuzz::WaveMutator& random)
{
    static const std::array<Format, 5> formats = {
        Format(),
        Format().Channels(2).Bits(24).Rate(22050),
        Format().Tag(3).Bits(32).Rate(44100),
        Format().Bits(8).Rate(8000),
        Format().Channels(2).Rate(96000).Extensible(1),
    };
    const Format& format = formats[random.Below(formats.size())];
    const std::size_t frames = format.sampleRate / 50 + random.Below(format.sampleRate / 2);
    Bytes data(frames * format.channels * (format.bits / 8u));
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>((i / 97) * 13);
    return wave::Wave(format, data);
}

class SoundSoak {
public:
    explicit SoundSoak(const SoakOptions& options)
        : options_(options), random_(options.seed), previous_(fs::current_path())
    {
        fs::current_path(dir_.Path());
        for (std::size_t f = 0; f < kFiles.size(); ++f)
            Write(f, GoodSound(random_), FileState::Good, true);
    }

    ~SoundSoak()
    {
        for (auto& player : players_)
            player.reset();
        fs::current_path(previous_);
    }

    void Step(std::size_t)
    {
        const std::size_t roll = random_.Below(100);
        const std::size_t player = random_.Below(kPlayers);
        const std::size_t file = random_.Below(kFiles.size());
        if (roll < 35)
            Cue(player, file);
        else if (roll < 50)
            PlayAgain(player);
        else if (roll < 58)
            Drop(player);
        else if (roll < 72)
            Write(file, GoodSound(random_), FileState::Good, roll < 65);
        else if (roll < 85)
            Write(file, random_.Mutate(GoodSound(random_)), FileState::Damaged, roll < 80);
        else if (roll < 88)
            Remove(file);
        else
            Pause();
    }

private:
    void Trace(const std::string& what) const
    {
        if (options_.trace)
            std::fprintf(stderr, "  %s\n", what.c_str());
    }

    TMediaPlayer& Player(std::size_t p)
    {
        if (!players_[p])
            players_[p] = std::make_unique<TMediaPlayer>();
        return *players_[p];
    }

    // What the game does at a cue: open the file by its bare name, then play.
    void Cue(std::size_t p, std::size_t f)
    {
        Trace("player " + std::to_string(p) + " cues " + kFiles[f]);
        TMediaPlayer& player = Player(p);
        player.FileName = kFiles[f];
        opened_[p] = false;
        try {
            player.Open();
            opened_[p] = true;
        } catch (const EMCIDeviceError& error) {
            const std::string text = error.what();
            if (states_[f] == FileState::Good)
                throw SoakBroken(std::string("a good file was refused: ") + text);
            if (states_[f] == FileState::Missing && text.find("el archivo no existe") == std::string::npos)
                throw SoakBroken("a missing file was refused with: " + text);
        } catch (const std::exception& escaped) {
            throw SoakBroken(std::string("an exception other than the game's own: ") + escaped.what());
        }
        if (opened_[p] && states_[f] == FileState::Missing)
            throw SoakBroken("a missing file opened");
        PlayAgain(p);
    }

    void PlayAgain(std::size_t p)
    {
        Trace("player " + std::to_string(p) + " plays");
        try {
            Player(p).Play();
            if (!opened_[p])
                throw SoakBroken("a player with nothing open played");
        } catch (const EMCIDeviceError& error) {
            if (opened_[p])
                throw SoakBroken(std::string("an opened sound did not play: ") + error.what());
        }
    }

    void Drop(std::size_t p)
    {
        Trace("player " + std::to_string(p) + " dropped");
        players_[p].reset();
        opened_[p] = false;
    }

    // In place, the players streaming the file read the new bytes; replaced,
    // they go on with the old file while the next cue opens the new one.
    void Write(std::size_t f, const Bytes& bytes, FileState state, bool inPlace)
    {
        Trace(std::string(inPlace ? "rewrite " : "replace ") + kFiles[f]
            + (state == FileState::Good ? " with a good sound" : " with a damaged one"));
        if (inPlace) {
            wave::Write(dir_ / kFiles[f], bytes);
        } else {
            wave::Write(dir_ / "nuevo.tmp", bytes);
            fs::rename(dir_ / "nuevo.tmp", dir_ / kFiles[f]);
        }
        states_[f] = state;
    }

    void Remove(std::size_t f)
    {
        Trace(std::string("remove ") + kFiles[f]);
        fs::remove(dir_ / kFiles[f]);
        states_[f] = FileState::Missing;
    }

    // Lets the device's thread stream for a while.
    void Pause()
    {
        const std::size_t us = random_.Below(3000);
        Trace("pause " + std::to_string(us) + " us");
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    }

    const SoakOptions& options_;
    fuzz::WaveMutator random_;
    fs::path previous_;
    ScratchDir dir_;
    std::array<FileState, kFiles.size()> states_{};
    std::array<std::unique_ptr<TMediaPlayer>, kPlayers> players_;
    std::array<bool, kPlayers> opened_{};
};

}  // namespace

int main(int argc, char** argv)
{
    const SoakOptions options = SoakOptions::Parse(argc, argv);
    // By default a device that plays into nothing, about twenty times faster
    // than heard, so that sounds end, and are cut off, often.
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    setenv("SDL_DISKAUDIODELAY", "1", 0);
    SoundSoak soak(options);
    return RunSoak(options, [&](std::size_t step) { soak.Step(step); });
}

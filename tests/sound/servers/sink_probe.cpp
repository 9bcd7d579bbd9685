// SPDX-License-Identifier: MIT
// Plays cues through the real sound service for the sound-server tests and
// benchmark, on commands read from standard input, one a line:
//   play        plays the probe's cue and prints "played"
//   quit        ends the run
// and tells what a sink's recording holds:
//   sink_probe --count FILE   bursts of the probe's cue in FILE (raw signed
//                             16-bit stereo at 48 kHz, as parec writes it)
// Options of a playing run:
//   --dir DIR          where the cue is written and played from
//   --fresh MS         how late a cue may still start (the service's own bound
//                      unless given)
//   --module PATH      plays through the sound module at PATH instead
//   --listen DEVICE    records DEVICE with parec while playing and prints,
//                      for each cue, the milliseconds from its play to its
//                      first sound in the recording ("latency MS"), or "missed"
// The cue is a square wave of 250 ms at 44.1 kHz, so the device resamples it.
#include "SdlMediaService.h"
#include "TMediaPlayer.h"
#include "WaveBuilder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 48000;
constexpr int kCueRate = 44100;
constexpr std::size_t kCueFrames = kCueRate / 4;
constexpr std::int16_t kLevel = 8000;
// A sample above this is sound. A cue begins after 50 ms of quiet; the cues
// a run plays are a second or more apart, so quiet of 400 ms ends one.
constexpr int kThreshold = 1000;
constexpr int kOnsetGap = kRate / 20;
constexpr int kCueGap = kRate * 4 / 10;
constexpr const char* kCueName = "sonda.wav";

// Bursts of sound in a recording: runs of loud frames with less than `gap`
// frames of quiet between them, each as the number of its loud frames.
class Bursts {
public:
    explicit Bursts(long gap) : gap_(gap), quietFor_(gap) { }

    // Takes the next frame's loudness; whether a burst began with it.
    bool Add(int level)
    {
        if (level <= kThreshold) {
            ++quietFor_;
            return false;
        }
        const bool began = quietFor_ >= gap_;
        if (began)
            lengths.push_back(0);
        ++lengths.back();
        quietFor_ = 0;
        return began;
    }

    std::vector<long> lengths;

private:
    long gap_;
    long quietFor_;
};

// A frame as parec writes it: two samples, little-endian whatever the machine.
int Loudness(const std::uint8_t* frame)
{
    const auto sample = [frame](int at) { return int(static_cast<std::int16_t>(frame[at] | frame[at + 1] << 8)); };
    return std::max(std::abs(sample(0)), std::abs(sample(2)));
}

// Cues in a recording, and other bursts. A busy machine or a server that has
// just restarted may drop or repeat a buffer within a cue: a burst with 60%
// to 140% of the cue's frames is the cue heard, a smaller one only a click or
// a fragment.
int Count(const char* file)
{
    std::ifstream in(file, std::ios::binary);
    Bursts bursts(kCueGap);
    std::uint8_t frame[4];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame))
        bursts.Add(Loudness(frame));
    const long whole = static_cast<long>(kCueFrames) * kRate / kCueRate;
    const auto cues = std::count_if(bursts.lengths.begin(), bursts.lengths.end(),
        [whole](long length) { return length * 10 >= whole * 6 && length * 10 <= whole * 14; });
    std::printf("cues %ld other %ld\n", static_cast<long>(cues), static_cast<long>(bursts.lengths.size()) - cues);
    return 0;
}

// Records a device with parec and notes when each burst began, from when its
// block of the recording came in.
class Listener {
public:
    explicit Listener(const std::string& device)
    {
        const std::string command = "exec parec --raw --format=s16le --rate=48000 --channels=2 --latency-msec=2 -d "
            + device + " 2>/dev/null";
        pipe_ = popen(command.c_str(), "r");
        if (pipe_ == nullptr)
            throw std::runtime_error("cannot start parec");
        // It reads until the run ends.
        std::thread([this] { Read(); }).detach();
    }

    // The first burst that began after `from`, if any.
    std::optional<Clock::time_point> FirstAfter(Clock::time_point from)
    {
        const std::lock_guard lock(mutex_);
        for (const Clock::time_point at : began_)
            if (at >= from)
                return at;
        return std::nullopt;
    }

private:
    void Read()
    {
        std::vector<std::uint8_t> block(4 * 96);
        Bursts bursts(kOnsetGap);
        for (;;) {
            const std::size_t got = std::fread(block.data(), 4, block.size() / 4, pipe_);
            const Clock::time_point now = Clock::now();
            if (got == 0)
                return;
            for (std::size_t i = 0; i < got; ++i) {
                if (!bursts.Add(Loudness(&block[4 * i])))
                    continue;
                const auto after = std::chrono::microseconds((got - i) * 1000000 / kRate);
                const std::lock_guard lock(mutex_);
                began_.push_back(now - after);
            }
        }
    }

    FILE* pipe_ = nullptr;
    std::mutex mutex_;
    std::vector<Clock::time_point> began_;
};

// A service, and how it ends.
struct Service {
    MediaService* service;
    std::function<void()> end;
};

Service MakeService(const std::string& module, int freshMs)
{
    if (!module.empty()) {
        void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        using Make = MediaService* (*)();
        const auto make
            = handle != nullptr ? reinterpret_cast<Make>(dlsym(handle, "tarquel_make_media_service")) : nullptr;
        if (make == nullptr)
            throw std::runtime_error("cannot load " + module);
        // A module built before its service had an end has none.
        using End = void (*)(MediaService*);
        const auto end = reinterpret_cast<End>(dlsym(handle, "tarquel_end_media_service"));
        MediaService* service = make();
        return {service, [service, end] {
                    if (end != nullptr)
                        end(service);
                }};
    }
    auto* service = freshMs > 0 ? new SdlMediaService(SdlMediaService::kLinger, std::chrono::milliseconds(freshMs))
                                : new SdlMediaService;
    return {service, [service] { service->End(); }};
}

}  // namespace

int main(int argc, char** argv)
{
    std::string dir = ".", module, listen;
    int freshMs = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--count")
            return Count(argv[i + 1]);
        if (option == "--dir")
            dir = argv[i + 1];
        else if (option == "--fresh")
            freshMs = std::atoi(argv[i + 1]);
        else if (option == "--module")
            module = argv[i + 1];
        else if (option == "--listen")
            listen = argv[i + 1];
    }
    const std::filesystem::path cue = std::filesystem::path(dir) / kCueName;
    wave::Write(cue, wave::Wave(wave::Format{}.Rate(kCueRate), wave::Pcm16(wave::Square(kCueFrames, kLevel, 100))));

    // The service is never destroyed, as in the game: it is ended as the
    // game ends it, which waits for a frozen server a while only.
    const Service made = MakeService(module, freshMs);
    MediaService::Install(made.service);
    std::unique_ptr<Listener> listener = listen.empty() ? nullptr : std::make_unique<Listener>(listen);
    TMediaPlayer media;
    std::string command;
    while (std::getline(std::cin, command) && command != "quit") {
        if (command != "play")
            continue;
        media.FileName = cue.string();
        media.Open();
        const Clock::time_point played = Clock::now();
        media.Play();
        if (!listener) {
            std::printf("played\n");
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            const auto heard = listener->FirstAfter(played);
            if (heard)
                std::printf("latency %.1f\n", std::chrono::duration<double, std::milli>(*heard - played).count());
            else
                std::printf("missed\n");
        }
        std::fflush(stdout);
    }
    std::fflush(stdout);
    made.end();
    // The listener's thread reads until the program is gone.
    std::_Exit(0);
}

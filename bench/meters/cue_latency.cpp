// SPDX-License-Identifier: MIT
// How soon a cue is heard: from the media player's Play to the end of the
// first device callback that renders sound of the cue, as a share of the
// device's buffer, which is the period of its callbacks; and whether that
// callback was the first to begin after Play, so that the cue was in the very
// next buffer the device asked for. The program puts
// itself between SDL and the game's sound service (it defines
// SDL_OpenAudioDevice, which the service calls, and hands on to SDL's own) so
// that it sees every callback; what the callback renders is the service's.
// Cues are timed while the device is open, and after quiet spells in which
// the service closed it, so that the cue also waits for it to open.
//   cue_latency [cues, default 200]
// SDL_AUDIODRIVER picks the device: "dummy" unless set ("disk" also plays in
// real time).
#include "ScratchDir.h"
#include "SdlMediaService.h"
#include "Stats.h"
#include "TMediaPlayer.h"
#include "Tone.h"

#include <SDL_audio.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

SDL_AudioCallback serviceCallback = nullptr;
void* serviceData = nullptr;
SDL_AudioSpec obtainedSpec{};

// Each callback's start and duration, written by the callback thread only;
// `callbacks` counts those begun.
constexpr std::size_t kMost = 1 << 16;
std::array<Clock::time_point, kMost> callbackStart;
std::array<double, kMost> callbackMicros;
std::atomic<std::size_t> callbacks{0};
std::atomic<std::size_t> finished{0};
// While armed, the first callback to render sound is noted: its number, and
// when it handed its buffer to the device.
std::atomic<bool> armed{false};
std::atomic<std::size_t> heardIn{0};
std::atomic<Clock::rep> heardAt{0};

bool Silent(const Uint8* out, int length)
{
    return std::all_of(out, out + length, [](Uint8 b) { return b == obtainedSpec.silence; });
}

void Listen(void*, Uint8* out, int length)
{
    const std::size_t number = callbacks.fetch_add(1);
    const Clock::time_point start = Clock::now();
    serviceCallback(serviceData, out, length);
    const Clock::time_point end = Clock::now();
    if (number < kMost) {
        callbackStart[number] = start;
        callbackMicros[number] = std::chrono::duration<double, std::micro>(end - start).count();
        finished.store(number + 1, std::memory_order_release);
    }
    if (armed.load() && !Silent(out, length)) {
        heardIn.store(number);
        heardAt.store(end.time_since_epoch().count());
        armed.store(false);
    }
}

}  // namespace

extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(
    const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int allowedChanges)
{
    using Open = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
    // SDL came in with the sound module, which is already loaded by now.
    static const auto sdlOpen
        = reinterpret_cast<Open>(dlsym(dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD), "SDL_OpenAudioDevice"));
    serviceCallback = desired->callback;
    serviceData = desired->userdata;
    SDL_AudioSpec wanted = *desired;
    wanted.callback = &Listen;
    wanted.userdata = nullptr;
    SDL_AudioSpec got{};
    const SDL_AudioDeviceID id = sdlOpen(device, iscapture, &wanted, &got, allowedChanges);
    if (id != 0)
        obtainedSpec = got;
    if (obtained != nullptr)
        *obtained = got;
    return id;
}

namespace {

struct Heard {
    double ms = -1;     // from Play to the cue's first rendered samples
    long callback = 0;  // which callback begun after Play rendered them: 1, the first
};

// Nothing heard within a second leaves ms negative.
Heard Cue(TMediaPlayer& media, const std::string& fileName)
{
    media.FileName = fileName;
    media.DeviceType = dtAutoSelect;
    media.Open();
    heardAt.store(0);
    armed.store(true);
    const std::size_t begun = callbacks.load();
    const Clock::time_point played = Clock::now();
    media.Play();
    while (heardAt.load() == 0 && Clock::now() - played < std::chrono::seconds(1))
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    armed.store(false);
    Heard heard;
    if (heardAt.load() != 0) {
        heard.ms
            = std::chrono::duration<double, std::milli>(Clock::duration(heardAt.load()) - played.time_since_epoch())
                  .count();
        heard.callback = static_cast<long>(heardIn.load() - begun) + 1;
    }
    return heard;
}

// The device's callbacks: their periods in milliseconds, their durations in
// microseconds.
void Callbacks(std::vector<double>& periods, std::vector<double>& durations)
{
    const std::size_t done = std::min(finished.load(std::memory_order_acquire), kMost);
    for (std::size_t i = 0; i < done; ++i) {
        durations.push_back(callbackMicros[i]);
        if (i > 0)
            periods.push_back(
                std::chrono::duration<double, std::milli>(callbackStart[i] - callbackStart[i - 1]).count());
    }
}

struct Phase {
    std::vector<double> latencies;  // in device buffers
    long latest = 0;
    int unheard = 0;

    void Add(const Heard& heard, double bufferMs)
    {
        if (heard.ms < 0)
            ++unheard;
        else
            latencies.push_back(heard.ms / bufferMs);
        latest = std::max(latest, heard.callback);
    }

    void Print(const char* title) const
    {
        std::printf("  %s: median %.2f, p99 %.2f, max %.2f device buffers; never heard: %d\n", title,
            bench::Quantile(latencies, 0.5), bench::Quantile(latencies, 0.99), bench::Quantile(latencies, 1), unheard);
    }
};

void Print(int cues, const Phase& open, const Phase& closed, const std::vector<double>& periods,
    const std::vector<double>& durations)
{
    const double bufferMs = 1000.0 * obtainedSpec.samples / obtainedSpec.freq;
    std::printf("Sound: Play to the cue's first rendered samples (%d cues, SDL_AUDIODRIVER=%s,"
                " device buffer %d frames at %d Hz = %.1f ms)\n",
        cues, std::getenv("SDL_AUDIODRIVER"), obtainedSpec.samples, obtainedSpec.freq, bufferMs);
    open.Print("the device open (a cue while the last is heard)");
    closed.Print("the device closed (a cue after a quiet spell) ");
    std::printf("  the device's period: median %.2f, max %.2f buffers; its callback: median %.0f us,"
                " p99 %.0f us, max %.0f us\n",
        bench::Quantile(periods, 0.5) / bufferMs, bench::Quantile(periods, 1) / bufferMs,
        bench::Quantile(durations, 0.5), bench::Quantile(durations, 0.99), bench::Quantile(durations, 1));
    const long latest = std::max(open.latest, closed.latest);
    std::printf("  each cue in the first callback after Play: %s (latest: callback %ld); p99 within one"
                " buffer: %s\n",
        bench::Verdict(open.unheard + closed.unheard == 0 && latest == 1), latest,
        bench::Verdict(std::max(bench::Quantile(open.latencies, 0.99), bench::Quantile(closed.latencies, 0.99)) <= 1));
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int cues = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const ScratchDir dir;
    const std::string tone = (dir / "tono.wav").string();
    bench::WriteTone(tone, 96 * 1024);

    TMediaPlayer media;
    Cue(media, tone);
    if (obtainedSpec.freq == 0) {
        std::printf(
            "Sound: no audio device (SDL_AUDIODRIVER=%s), nothing to measure\n", std::getenv("SDL_AUDIODRIVER"));
        return 0;
    }
    const double bufferMs = 1000.0 * obtainedSpec.samples / obtainedSpec.freq;
    std::mt19937 random(1);
    std::uniform_real_distribution<double> pauseMs(0, 3 * bufferMs);
    Phase open;
    for (int i = 0; i < cues; ++i) {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(pauseMs(random)));
        open.Add(Cue(media, tone), bufferMs);
    }
    // The device's period is judged while it stays open.
    std::vector<double> periods;
    std::vector<double> durations;
    Callbacks(periods, durations);

    // A short cue, then quiet until the service has closed the device.
    const std::string blip = (dir / "corto.wav").string();
    bench::WriteTone(blip, 1024);
    Phase closed;
    for (int i = 0; i < std::min(cues, 20); ++i) {
        std::this_thread::sleep_for(SdlMediaService::kLinger + std::chrono::seconds(1));
        closed.Add(Cue(media, blip), bufferMs);
    }
    Print(cues, open, closed, periods, durations);
    return 0;
}

// SPDX-License-Identifier: MIT
// The real sound service: plays WAV files through one SDL audio device, one
// sound at a time, streaming each file from disk in the device's callback.
// How it lives with SDL 2 and SDL 3 (the streams, a removed device, the end
// at exit): README.md beside this file.
//
// The device is kept ready while a game is being played and closed while the
// game stands: it is opened when a sound is played and closed once all has
// been quiet for a few seconds, longer than the ball takes between two hits at
// the start of a game. Opening a device on a PipeWire server takes tens of
// milliseconds, and a knock that long after the hit is heard as late; a
// closed device, with SDL's audio ended beside it, makes no wake-ups while
// nobody plays. Opening and closing take longer than a game tick, so both
// happen on the service's own thread, never in the caller's.
//
// Sound servers fail under a running game: a device whose callback has stopped
// (its server killed or frozen) is closed and opened anew at the next sound,
// and a sound that cannot start soon after its play is dropped rather than
// heard late, for a hit long past. Without a usable device the game plays on
// silently and tries again at every sound; the files are still checked and
// opened, so a bad file still fails.
#pragma once

#include "AudioOutput.h"
#include "MediaService.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class SdlMediaService : public MediaService {
public:
    // How long the device stays open after the last sound was heard: at the
    // start of a game the ball takes about four seconds from one hit to the
    // next, so the device stays open through a game in a window of the usual
    // size.
    static constexpr std::chrono::milliseconds kLinger{5000};
    // How long after its play a sound may still start. A knock more than a
    // few frames of the game after its hit belongs to no hit; this is also
    // above the slowest device opening measured on a loaded machine (about
    // 140 ms on PipeWire), so the first sound of a game is not lost to it.
    static constexpr std::chrono::milliseconds kFreshFor{150};

    // How long an end waits for the service's thread: a sound server frozen
    // under an opening device holds the thread inside SDL while it is frozen,
    // and the game's exit does not wait for that.
    static constexpr std::chrono::seconds kEndWithin{5};

    explicit SdlMediaService(
        std::chrono::milliseconds linger = kLinger, std::chrono::milliseconds freshFor = kFreshFor);
    // Ends the service, waiting for its thread however long it takes; every
    // sound it opened must be closed before.
    ~SdlMediaService() override;
    SdlMediaService(const SdlMediaService&) = delete;
    SdlMediaService& operator=(const SdlMediaService&) = delete;

    std::unique_ptr<MediaSound> OpenWave(const std::string& fileName) override;
    // Ends the service for good, before the program's libraries are unloaded
    // (README.md, "The end at exit"): closes the device, ends SDL's audio and
    // the service's thread, and, when nothing else of SDL is started, SDL
    // itself. A thread that has not ended within kEndWithin is left as it is,
    // and SDL with it. Sounds still open may be closed afterwards; a play then
    // is heard by nobody.
    void End();

    // Whether the audio device is open at this moment, or still closing.
    bool OutputOpen() const;

private:
    class Sound;
    enum class Output { Closed, Open, Closing };
    using Clock = std::chrono::steady_clock;

    void Start(Sound& sound);
    void Keep(Sound& sound);
    void Forget(Sound& sound);
    // Frees the streams of every open sound, before SDL's audio ends
    // (README.md, "Streams").
    void ReleaseStreams();
    // The service's thread: opens the device when a sound wants it, closes
    // it when quiet or stopped, until the service ends.
    void ManageDevice();
    void OpenOutput(std::unique_lock<std::mutex>& lock);
    void CloseOutput(std::unique_lock<std::mutex>& lock);
    bool Quiet() const;
    bool Stopped();
    Clock::time_point QuietFrom() const;
    Clock::time_point NextLook() const;
    static void Mix(void* service, Uint8* out, int length);
    void Render(Uint8* out, int length);

    const std::chrono::milliseconds linger_;
    const std::chrono::milliseconds freshFor_;

    // What the callback plays, and every open sound; changed only under
    // `mixing_`.
    std::mutex mixing_;
    std::vector<Sound*> sounds_;
    Sound* playing_ = nullptr;
    Clock::time_point played_{};  // when it was played
    bool started_ = false;        // whether the callback has begun it
    // Whether a sound is still to be heard: from its play until a callback
    // finds nothing more of it. Written under `mixing_`.
    std::atomic<bool> sounding_{false};
    // When the callback last gave out sound, and when it last ran, in
    // steady-clock ticks.
    std::atomic<Clock::rep> lastHeard_{0};
    std::atomic<Clock::rep> lastCalled_{0};

    mutable std::mutex state_;
    std::condition_variable wake_;
    // Under `state_`.
    Output output_ = Output::Closed;
    bool wanted_ = false;  // a sound waits for the device to open
    bool ending_ = false;
    bool threadEnded_ = false;
    std::condition_variable ended_;
    Clock::time_point lastPlay_{};
    // Used on the service's thread alone.
    AudioOutput device_;

    std::thread deviceThread_;
};

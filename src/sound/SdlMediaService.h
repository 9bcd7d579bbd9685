// SPDX-License-Identifier: MIT
// The real sound service: plays WAV files through one SDL audio device, one
// sound at a time, streaming each file from disk in the device's callback.
//
// The device runs only while there is something to hear: it is opened when a
// sound is played and closed once all has been quiet for a moment, so that
// its thread does not wake the machine 47 times a second between cues or while
// the game stands. Opening and closing take longer than a game tick, so both
// happen on the service's own thread, never in the caller's. Without a usable
// device the game plays on silently, as the service says once on standard
// error; the files are still checked and opened, so a bad file still fails.
#pragma once

#include "MediaService.h"

#include <SDL_audio.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class SdlMediaService : public MediaService {
public:
    // How long the device stays open after the last sound was heard: a cue
    // that follows closely finds it open.
    static constexpr std::chrono::milliseconds kLinger{200};

    explicit SdlMediaService(std::chrono::milliseconds linger = kLinger);
    // Every sound it opened must be closed before.
    ~SdlMediaService() override;
    SdlMediaService(const SdlMediaService&) = delete;
    SdlMediaService& operator=(const SdlMediaService&) = delete;

    std::unique_ptr<MediaDevice> OpenWave(const std::string& fileName) override;

    // Whether the audio device is open at this moment, or still closing.
    bool OutputOpen() const;

private:
    class Sound;
    enum class Output { Closed, Open, Closing, Missing };
    using Clock = std::chrono::steady_clock;

    void Start(Sound& sound);
    void Stop(const Sound& sound);
    // The service's thread: opens the device when a sound wants it, closes
    // it when quiet, until the service ends.
    void Keep();
    void OpenOutput(std::unique_lock<std::mutex>& lock);
    void CloseOutput(std::unique_lock<std::mutex>& lock);
    bool Quiet() const;
    Clock::time_point QuietFrom() const;
    static void Mix(void* service, Uint8* out, int length);

    const std::chrono::milliseconds linger_;

    // What the callback plays; changed only under `mixing_`.
    std::mutex mixing_;
    Sound* playing_ = nullptr;
    // Whether a sound is still to be heard: from its play until a callback
    // finds nothing more of it. Written under `mixing_`.
    std::atomic<bool> sounding_{false};
    // When the callback last gave out sound, in steady-clock ticks.
    std::atomic<Clock::rep> lastHeard_{0};

    mutable std::mutex state_;
    std::condition_variable wake_;
    // Under `state_`.
    Output output_ = Output::Closed;
    bool wanted_ = false;  // a sound waits for the device to open
    bool ending_ = false;
    Clock::time_point lastPlay_{};
    // The service's thread's own.
    bool audioStarted_ = false;
    bool warned_ = false;
    SDL_AudioDeviceID device_ = 0;

    std::thread keeper_;
};

// The real sound service: plays WAV files through one SDL audio device, one
// sound at a time, streaming each file from disk in the device's callback.
//
// The device is opened at the first cue and stays open while the service
// lives, since closing it takes longer than a game tick. Without a usable
// device the game plays on silently, as the service says once on standard
// error; the files are still checked and opened, so a bad file still fails.
#pragma once

#include "MediaService.h"

#include <SDL_audio.h>

class SdlMediaService : public MediaService {
public:
    SdlMediaService() = default;
    // Every sound it opened must be closed before.
    ~SdlMediaService() override;
    SdlMediaService(const SdlMediaService&) = delete;
    SdlMediaService& operator=(const SdlMediaService&) = delete;

    std::unique_ptr<MediaDevice> OpenWave(const std::string& fileName) override;

private:
    class Sound;
    enum class Output { Untried, Open, Missing };

    // Opens the device on the first call only; whether there is one.
    bool HasOutput();
    bool OpenOutput();
    void Start(Sound& sound);
    void Stop(const Sound& sound);
    static void Mix(void* service, Uint8* out, int length);

    Output output_ = Output::Untried;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    // The sound the callback plays; changed only under the device's lock.
    Sound* playing_ = nullptr;
};

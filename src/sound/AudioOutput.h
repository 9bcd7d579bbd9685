// SPDX-License-Identifier: MIT
// The audio device beneath the sound service, used from the service's own
// thread only. SDL's audio is started for each opening of the device and
// ended when the device closes, however it ended, or cannot be opened. SDL
// picks its driver when its audio starts and keeps that choice, so sound
// comes back as soon as a server runs again; and while the game stands SDL
// holds nothing, neither its driver's threads nor a connection to a sound
// server, whether the last device closed quietly or was lost. Standard error
// is told once when sound is lost and once when it is back.
#pragma once

#include <SDL_audio.h>

#include <functional>

class AudioOutput {
public:
    AudioOutput() = default;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the device in `wanted`'s format and starts its callback; whether
    // it could.
    bool Open(const SDL_AudioSpec& wanted);
    // Closes the device, runs `beforeAudioEnds` once its callback has
    // stopped, and ends SDL's audio. SDL 3 frees every audio stream made
    // while its audio ran as it ends; a stream freed again after that is
    // freed twice.
    void Close(const std::function<void()>& beforeAudioEnds = nullptr);
    // Whether SDL still has the device running: false once its server went
    // away under it.
    bool Running();

private:
    bool StartAudio();
    void EndAudio();
    bool Removed();
    void Lost(const char* why);

    bool audioStarted_ = false;
    bool silent_ = false;   // standard error was told that sound is lost
    bool removed_ = false;  // SDL told that the open device went away
    SDL_AudioDeviceID device_ = 0;
};

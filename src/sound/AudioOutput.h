// SPDX-License-Identifier: MIT
// The audio device beneath the sound service, used from the service's own
// thread only. Sound servers come and go while the game runs: SDL picks its
// driver when its audio starts and keeps that choice, so a device that cannot
// be opened ends SDL's audio, and the next open starts it again and picks the
// driver afresh; sound comes back as soon as a server runs. Standard error is
// told once when sound is lost and once when it is back.
#pragma once

#include <SDL_audio.h>

class AudioOutput {
public:
    AudioOutput() = default;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the device in `wanted`'s format and starts its callback; whether
    // it could.
    bool Open(const SDL_AudioSpec& wanted);
    // Closes the device; `gone` when it had stopped, so that the next open
    // starts SDL's audio afresh.
    void Close(bool gone);
    // Whether SDL still has the device running: false once its server went
    // away under it.
    bool Running();
    // Ends SDL's audio, the device closed before.
    void End();

private:
    bool StartAudio();
    bool Removed();
    void Lost(const char* why);

    bool audioStarted_ = false;
    bool silent_ = false;   // standard error was told that sound is lost
    bool removed_ = false;  // SDL told that the open device went away
    SDL_AudioDeviceID device_ = 0;
};

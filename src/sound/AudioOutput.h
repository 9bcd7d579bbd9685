// SPDX-License-Identifier: MIT
// The audio device beneath the sound service, the one SDL device the game
// opens, used from one thread at a time. SDL's audio is started for each
// opening of the device and ended when the device closes, however it ended,
// or cannot be opened. SDL picks its driver when its audio starts and keeps
// that choice, so sound comes back as soon as a server runs again; and while
// the game stands SDL holds nothing, neither its driver's threads nor a
// connection to a sound server, whether the last device closed quietly or was
// lost. Standard error is told once when sound is lost and once when it is
// back. What SDL 2 and SDL 3 make of a closing and of a removed device:
// README.md beside this file.
#pragma once

#include <SDL_audio.h>

#include <functional>

class AudioOutput {
public:
    // The one format the device is opened in; every sound is converted to it.
    static constexpr int kRate = 48000;
    static constexpr SDL_AudioFormat kFormat = AUDIO_S16SYS;
    static constexpr Uint8 kChannels = 2;
    static constexpr int kFrameBytes = 2 * kChannels;
    // The device's buffer: 1024 frames, about 21 ms. The device stays open
    // through a game, so a cue waits for the next callback and then for what
    // the server holds of the buffers before it. Half this size cut little
    // from that wait but doubled the server's wake-ups while a game runs;
    // twice this size made cues late; and a smaller one would not survive a
    // busy machine without gaps. bench/run_sound.sh measures the wait and the
    // wake-ups at this size.
    static constexpr Uint16 kBufferFrames = 1024;

    AudioOutput() = default;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the device in the format above with `callback` filling its
    // buffers, and starts it; whether it could.
    bool Open(SDL_AudioCallback callback, void* userdata);
    // Closes the device, runs `beforeAudioEnds` once its callback has
    // stopped, and ends SDL's audio: SDL 3 frees every stream then
    // (README.md, "Streams").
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

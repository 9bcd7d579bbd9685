// SPDX-License-Identifier: MIT
// A sound file as the audio device's frames, a block of the file at a time,
// with silence after its end to carry that end through SDL's resampler. This
// is what the device callback plays and what the fuzz check measures, so the
// two cannot drift apart. SDL's stream is made at the first Restart and kept
// until Release: SDL 3 frees, when its audio ends, every stream made while
// it ran, so the player releases its streams first.
#pragma once

#include "WaveFile.h"

#include <SDL_audio.h>

#include <cstddef>
#include <string>
#include <vector>

class CueStream {
public:
    // The one format the device is opened in; every sound is converted to it.
    static constexpr int kDeviceRate = 48000;
    static constexpr SDL_AudioFormat kDeviceFormat = AUDIO_S16SYS;
    static constexpr Uint8 kDeviceChannels = 2;
    static constexpr int kDeviceFrameBytes = 2 * kDeviceChannels;
    // The device's buffer: 1024 frames, about 21 ms. The device stays open
    // through a game, so a cue waits for the next callback and then for what
    // the server holds of the buffers before it. Half this size cut little
    // from that wait (PipeWire median 14 ms instead of 17) but doubled the
    // server's wake-ups while a game runs (PulseAudio: 2700 a second against
    // 1300); twice this size made cues late (PipeWire median 27 ms) and saved
    // little; and a smaller one would not survive a busy machine without gaps.
    static constexpr Uint16 kDeviceFrames = 1024;
    // How many frames of the file are decoded at a time.
    static constexpr std::size_t kBlockFrames = 1024;

    // Opens the file; throws EMCIDeviceError as WaveFile does.
    explicit CueStream(const std::string& fileName);
    ~CueStream();
    CueStream(const CueStream&) = delete;
    CueStream& operator=(const CueStream&) = delete;

    const WaveHeader& Header() const { return file_.Header(); }
    // Goes back to the beginning of the sound, making SDL's stream if there
    // is none; false if SDL cannot make one.
    bool Restart();
    // Frees SDL's stream; the next Restart makes another.
    void Release();
    // Fills `out` from its start as far as the sound and its trailing silence
    // go; returns how many bytes it wrote, 0 once all has been given out (or
    // before a Restart).
    int Render(Uint8* out, int length);
    // At most how many device frames of silence follow a sound at `rate`.
    static std::size_t PaddingFrames(int rate);

private:
    void Feed();
    void PutSilence();
    static int SilentBlocks(int rate);

    WaveFile file_;
    SDL_AudioStream* stream_ = nullptr;
    std::vector<float> block_;
    bool drained_ = false;
};

// SPDX-License-Identifier: MIT
// A sound file as the audio device's frames, a block of the file at a time,
// with silence after its end to carry that end through SDL's resampler. This
// is what the device callback plays and what the fuzz check measures, so the
// two cannot drift apart. SDL's stream is made at the first Restart and kept
// until Release; why it is made on the callback and released before SDL's
// audio ends: README.md beside this file, "Streams".
#pragma once

#include "AudioOutput.h"
#include "WaveFile.h"

#include <SDL_audio.h>

#include <cstddef>
#include <string>
#include <vector>

class CueStream {
public:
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

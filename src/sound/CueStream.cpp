// SPDX-License-Identifier: MIT
#include "CueStream.h"

#include <algorithm>

CueStream::CueStream(const std::string& fileName) : file_(fileName)
{
    block_.resize(kBlockFrames * static_cast<std::size_t>(file_.Header().channels));
}

CueStream::~CueStream()
{
    Release();
}

bool CueStream::Restart()
{
    if (stream_ == nullptr) {
        const WaveHeader& header = file_.Header();
        stream_ = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(header.channels), header.sampleRate,
            AudioOutput::kFormat, AudioOutput::kChannels, AudioOutput::kRate);
        if (stream_ == nullptr)
            return false;
    } else {
        SDL_AudioStreamClear(stream_);
    }
    file_.Rewind();
    drained_ = false;
    return true;
}

void CueStream::Release()
{
    if (stream_ != nullptr)
        SDL_FreeAudioStream(stream_);
    stream_ = nullptr;
}

int CueStream::Render(Uint8* out, int length)
{
    if (stream_ == nullptr)
        return 0;
    int done = 0;
    while (done < length) {
        const int got = SDL_AudioStreamGet(stream_, out + done, length - done);
        if (got < 0)
            break;
        done += got;
        if (done == length || drained_)
            break;
        Feed();
    }
    return done;
}

std::size_t CueStream::PaddingFrames(int rate)
{
    const auto frames = static_cast<std::size_t>(SilentBlocks(rate)) * kBlockFrames;
    return frames * static_cast<std::size_t>(AudioOutput::kRate) / static_cast<std::size_t>(rate);
}

void CueStream::Feed()
{
    const std::size_t frames = file_.Read(block_.data(), kBlockFrames);
    const auto bytes = static_cast<int>(frames * sizeof(float) * static_cast<std::size_t>(file_.Header().channels));
    if (frames == 0 || SDL_AudioStreamPut(stream_, block_.data(), bytes) != 0) {
        PutSilence();
        SDL_AudioStreamFlush(stream_);
        drained_ = true;
    }
}

// SDL 2's resampler holds back the end of the sound, as long as 512 frames at
// the lower of the file's and the device's rates, and its flush does not always
// give it out: nothing at all when the sound ended on a boundary of its own
// buffer. Twice as much silence after the sound carries it through, so that a
// cue at another rate than the device's is heard to its end.
void CueStream::PutSilence()
{
    const auto bytes = static_cast<int>(block_.size() * sizeof(float));
    std::fill(block_.begin(), block_.end(), 0.0f);
    for (int i = 0; i < SilentBlocks(file_.Header().sampleRate); ++i)
        SDL_AudioStreamPut(stream_, block_.data(), bytes);
}

int CueStream::SilentBlocks(int rate)
{
    return std::max(1, (rate + AudioOutput::kRate - 1) / AudioOutput::kRate);
}

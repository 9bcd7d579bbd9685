// SPDX-License-Identifier: MIT
#include "SdlMediaService.h"

#include "WaveFile.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kDeviceRate = 48000;
constexpr SDL_AudioFormat kDeviceFormat = AUDIO_S16SYS;
constexpr Uint8 kDeviceChannels = 2;
// 1024 frames is about 21 ms at 48 kHz: a cue is heard within a tick or two.
constexpr Uint16 kDeviceFrames = 1024;
// How many frames the callback decodes at a time.
constexpr std::size_t kBlockFrames = 1024;

void WarnSilent(const char* why)
{
    std::fprintf(stderr, "Tarquel: el juego sigue sin sonido, %s (%s)\n", why, SDL_GetError());
}

}  // namespace

// One opened file. It is converted to the device's format by an SDL audio
// stream; once playing, only the callback reads the file and the stream.
class SdlMediaService::Sound : public MediaDevice {
public:
    Sound(SdlMediaService& service, const std::string& fileName) : service_(service), file_(fileName)
    {
        const WaveHeader& header = file_.Header();
        stream_ = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(header.channels), header.sampleRate,
            kDeviceFormat, kDeviceChannels, kDeviceRate);
        block_.resize(kBlockFrames * static_cast<std::size_t>(header.channels));
    }

    ~Sound() override
    {
        service_.Stop(*this);
        if (stream_ != nullptr)
            SDL_FreeAudioStream(stream_);
    }

    void Play() override { service_.Start(*this); }

    bool Playable() const { return stream_ != nullptr; }

    // Under the device's lock.
    void Restart()
    {
        file_.Rewind();
        SDL_AudioStreamClear(stream_);
        drained_ = false;
    }

    // On the callback thread: fills `out` as far as the sound goes; whether
    // any of it was sound.
    bool Render(Uint8* out, int length)
    {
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
        return done > 0;
    }

private:
    void Feed()
    {
        const std::size_t frames = file_.Read(block_.data(), kBlockFrames);
        const auto bytes = static_cast<int>(frames * sizeof(float) * static_cast<std::size_t>(file_.Header().channels));
        if (frames == 0 || SDL_AudioStreamPut(stream_, block_.data(), bytes) != 0) {
            PutSilence();
            SDL_AudioStreamFlush(stream_);
            drained_ = true;
        }
    }

    // SDL 2's resampler holds back the end of the sound, as long as 512 frames
    // at the lower of the file's and the device's rates, and its flush does not
    // always give it out: nothing at all when the sound ended on a boundary of
    // its own buffer. Twice as much silence after the sound carries it through,
    // so that a cue at another rate than the device's is heard to its end.
    void PutSilence()
    {
        const int rate = file_.Header().sampleRate;
        const int blocks = std::max(1, (rate + kDeviceRate - 1) / kDeviceRate);
        const auto bytes = static_cast<int>(block_.size() * sizeof(float));
        std::fill(block_.begin(), block_.end(), 0.0f);
        for (int i = 0; i < blocks; ++i)
            SDL_AudioStreamPut(stream_, block_.data(), bytes);
    }

    SdlMediaService& service_;
    WaveFile file_;
    SDL_AudioStream* stream_ = nullptr;
    std::vector<float> block_;
    bool drained_ = false;
};

SdlMediaService::SdlMediaService(std::chrono::milliseconds linger)
    : linger_(linger), keeper_(&SdlMediaService::Keep, this)
{
}

SdlMediaService::~SdlMediaService()
{
    {
        const std::lock_guard lock(state_);
        ending_ = true;
    }
    wake_.notify_one();
    keeper_.join();
}

std::unique_ptr<MediaDevice> SdlMediaService::OpenWave(const std::string& fileName)
{
    return std::make_unique<Sound>(*this, fileName);
}

bool SdlMediaService::OutputOpen() const
{
    const std::lock_guard lock(state_);
    return output_ == Output::Open || output_ == Output::Closing;
}

void SdlMediaService::Start(Sound& sound)
{
    if (!sound.Playable())
        return;
    {
        const std::lock_guard mixing(mixing_);
        sound.Restart();
        playing_ = &sound;
        sounding_ = true;
    }
    const std::lock_guard lock(state_);
    lastPlay_ = Clock::now();
    if (output_ == Output::Open || output_ == Output::Missing)
        return;
    wanted_ = true;
    wake_.notify_one();
}

void SdlMediaService::Stop(const Sound& sound)
{
    const std::lock_guard mixing(mixing_);
    if (playing_ == &sound)
        playing_ = nullptr;
}

void SdlMediaService::Keep()
{
    std::unique_lock lock(state_);
    while (!ending_) {
        if (wanted_) {
            // Plays while the device was opening ask for it again.
            wanted_ = false;
            if (output_ == Output::Closed)
                OpenOutput(lock);
        } else if (output_ != Output::Open) {
            wake_.wait(lock);
        } else if (Quiet()) {
            CloseOutput(lock);
        } else {
            wake_.wait_until(lock, std::max(QuietFrom(), Clock::now()) + linger_);
        }
    }
    if (output_ == Output::Open)
        CloseOutput(lock);
    if (audioStarted_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // This thread is not one of SDL's, which would free what SDL keeps for it
    // (its last error text) when it ends.
    SDL_TLSCleanup();
}

// Whether the device has had nothing to do for a while: no sound is still to
// be heard, however slowly the device opened or its thread ran, and there was
// no play and no sound for the linger.
bool SdlMediaService::Quiet() const
{
    return !sounding_.load() && Clock::now() >= QuietFrom() + linger_;
}

// When the device last had something to do: the later of the last play and
// the last sound the callback gave out.
SdlMediaService::Clock::time_point SdlMediaService::QuietFrom() const
{
    return std::max(lastPlay_, Clock::time_point(Clock::duration(lastHeard_.load())));
}

void SdlMediaService::OpenOutput(std::unique_lock<std::mutex>& lock)
{
    lock.unlock();
    if (!audioStarted_) {
        // The game handles its own signals; SDL must not turn Ctrl+C into an
        // event that nobody reads.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tarquel");
        audioStarted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!audioStarted_) {
            WarnSilent("no hay sistema de audio");
            lock.lock();
            output_ = Output::Missing;
            return;
        }
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kDeviceRate;
    wanted.format = kDeviceFormat;
    wanted.channels = kDeviceChannels;
    wanted.samples = kDeviceFrames;
    wanted.callback = &SdlMediaService::Mix;
    wanted.userdata = this;
    // SDL converts to what the hardware takes, so the sounds' streams are
    // made once for this one format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ != 0)
        SDL_PauseAudioDevice(device_, 0);
    if (device_ == 0 && !warned_)
        WarnSilent("no se puede abrir el dispositivo de audio");
    warned_ = warned_ || device_ == 0;
    lock.lock();
    // A device that cannot be opened now is tried again at the next play.
    output_ = device_ != 0 ? Output::Open : Output::Closed;
}

void SdlMediaService::CloseOutput(std::unique_lock<std::mutex>& lock)
{
    // From now on a play asks for the device again.
    output_ = Output::Closing;
    lock.unlock();
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    lock.lock();
    output_ = Output::Closed;
}

void SdlMediaService::Mix(void* service, Uint8* out, int length)
{
    auto& self = *static_cast<SdlMediaService*>(service);
    std::memset(out, 0, static_cast<std::size_t>(length));  // signed 16-bit silence
    const std::lock_guard mixing(self.mixing_);
    const bool sounding = self.playing_ != nullptr && self.playing_->Render(out, length);
    if (sounding)
        self.lastHeard_.store(Clock::now().time_since_epoch().count());
    self.sounding_ = sounding;
}

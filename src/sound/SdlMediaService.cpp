// SPDX-License-Identifier: MIT
#include "SdlMediaService.h"

#include "CueStream.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// 1024 frames is about 21 ms at 48 kHz: a cue is heard within a tick or two.
constexpr Uint16 kDeviceFrames = 1024;

void WarnSilent(const char* why)
{
    std::fprintf(stderr, "Tarquel: el juego sigue sin sonido, %s (%s)\n", why, SDL_GetError());
}

}  // namespace

// One opened file. Once playing, only the callback reads its stream.
class SdlMediaService::Sound : public MediaDevice {
public:
    Sound(SdlMediaService& service, const std::string& fileName) : service_(service), stream_(fileName) { }

    ~Sound() override { service_.Stop(*this); }

    void Play() override { service_.Start(*this); }

    bool Playable() const { return stream_.Playable(); }

    // Under the device's lock.
    void Restart() { stream_.Restart(); }

    // On the callback thread: fills `out` as far as the sound goes; whether
    // any of it was sound.
    bool Render(Uint8* out, int length) { return stream_.Render(out, length) > 0; }

private:
    SdlMediaService& service_;
    CueStream stream_;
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
    wanted.freq = CueStream::kDeviceRate;
    wanted.format = CueStream::kDeviceFormat;
    wanted.channels = CueStream::kDeviceChannels;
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

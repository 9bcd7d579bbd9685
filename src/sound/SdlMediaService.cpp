// SPDX-License-Identifier: MIT
#include "SdlMediaService.h"

#include "CueStream.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// A running device calls back every 21 ms or so; none for half a second is a
// server gone or frozen, not a busy machine.
constexpr std::chrono::milliseconds kStall{500};

Clock::rep Now()
{
    return Clock::now().time_since_epoch().count();
}

}  // namespace

// One opened file. Once playing, only the callback reads its stream.
class SdlMediaService::Sound : public MediaSound {
public:
    Sound(SdlMediaService& service, const std::string& fileName) : service_(service), stream_(fileName)
    {
        service_.Keep(*this);
    }

    ~Sound() override { service_.Forget(*this); }

    void Play() override { service_.Start(*this); }

    // Under `mixing_`: Restart on the callback thread, as it begins the
    // sound; Release before SDL's audio ends, and as the sound is closed
    // (README.md, "Streams").
    bool Restart() { return stream_.Restart(); }
    void Release() { stream_.Release(); }

    // On the callback thread: fills `out` as far as the sound goes; whether
    // any of it was sound.
    bool Render(Uint8* out, int length) { return stream_.Render(out, length) > 0; }

private:
    SdlMediaService& service_;
    CueStream stream_;
};

SdlMediaService::SdlMediaService(std::chrono::milliseconds linger, std::chrono::milliseconds freshFor)
    : linger_(linger), freshFor_(freshFor), deviceThread_(&SdlMediaService::ManageDevice, this)
{
}

SdlMediaService::~SdlMediaService()
{
    End();
    if (deviceThread_.joinable())
        deviceThread_.join();
}

void SdlMediaService::End()
{
    std::unique_lock lock(state_);
    ending_ = true;
    wake_.notify_one();
    const bool ended = ended_.wait_for(lock, kEndWithin, [this] { return threadEnded_; });
    lock.unlock();
    if (!ended || !deviceThread_.joinable())
        return;
    deviceThread_.join();
    // What SDL keeps beside its subsystems (its hints, say) is freed too, so
    // that nothing of it is left when its library is unloaded at exit; not
    // while another user of SDL in the program still has it started.
    if (SDL_WasInit(0) == 0)
        SDL_Quit();
}

std::unique_ptr<MediaSound> SdlMediaService::OpenWave(const std::string& fileName)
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
    const Clock::time_point now = Clock::now();
    {
        const std::lock_guard mixing(mixing_);
        playing_ = &sound;
        played_ = now;
        started_ = false;
        sounding_ = true;
    }
    // The service's thread also looks whether an open device still runs.
    const std::lock_guard lock(state_);
    lastPlay_ = now;
    wanted_ = true;
    wake_.notify_one();
}

void SdlMediaService::Keep(Sound& sound)
{
    const std::lock_guard mixing(mixing_);
    sounds_.push_back(&sound);
}

// Under `mixing_`, so that the stream is freed once (README.md, "Streams").
void SdlMediaService::Forget(Sound& sound)
{
    const std::lock_guard mixing(mixing_);
    if (playing_ == &sound)
        playing_ = nullptr;
    sound.Release();
    std::erase(sounds_, &sound);
}

void SdlMediaService::ReleaseStreams()
{
    const std::lock_guard mixing(mixing_);
    for (Sound* sound : sounds_)
        sound->Release();
}

void SdlMediaService::ManageDevice()
{
    std::unique_lock lock(state_);
    while (!ending_) {
        if (wanted_) {
            // Cleared before the opening: a play while the device opens
            // sets it again, and is looked at on the next round.
            wanted_ = false;
            if (output_ == Output::Open && Stopped())
                CloseOutput(lock);
            if (output_ == Output::Closed)
                OpenOutput(lock);
        } else if (output_ != Output::Open) {
            wake_.wait(lock);
        } else if (Stopped() || Quiet()) {
            CloseOutput(lock);
        } else {
            wake_.wait_until(lock, NextLook());
        }
    }
    if (output_ == Output::Open)
        CloseOutput(lock);
    // This thread is not one of SDL's, which would free what SDL keeps for it
    // (its last error text) when it ends.
    SDL_TLSCleanup();
    threadEnded_ = true;
    ended_.notify_all();
}

// Whether the device has had nothing to do for a while: no sound is still to
// be heard, however slowly the device opened or its thread ran, and there was
// no play and no sound for the linger.
bool SdlMediaService::Quiet() const
{
    return !sounding_.load() && Clock::now() >= QuietFrom() + linger_;
}

// Whether the open device no longer plays: SDL found its server gone, or its
// callback has not run for a while (a server killed or frozen under some
// drivers leaves the device open with no callback ever again).
bool SdlMediaService::Stopped()
{
    return !device_.Running() || Clock::now() > Clock::time_point(Clock::duration(lastCalled_.load())) + kStall;
}

// When the device last had something to do: the later of the last play and
// the last sound the callback gave out.
SdlMediaService::Clock::time_point SdlMediaService::QuietFrom() const
{
    return std::max(lastPlay_, Clock::time_point(Clock::duration(lastHeard_.load())));
}

// When to look at the open device again: at the end of the linger, or when
// its callback would have been missing for too long.
SdlMediaService::Clock::time_point SdlMediaService::NextLook() const
{
    return std::min(QuietFrom() + linger_, Clock::time_point(Clock::duration(lastCalled_.load())) + kStall);
}

void SdlMediaService::OpenOutput(std::unique_lock<std::mutex>& lock)
{
    lock.unlock();
    // The device's callback is counted from its opening, however long that
    // takes.
    lastCalled_ = Now();
    const bool opened = device_.Open(&SdlMediaService::Mix, this);
    lastCalled_ = std::max(lastCalled_.load(), Now());
    lock.lock();
    // A device that cannot be opened now is tried again at the next play.
    output_ = opened ? Output::Open : Output::Closed;
}

void SdlMediaService::CloseOutput(std::unique_lock<std::mutex>& lock)
{
    // From now on a play asks for the device again.
    output_ = Output::Closing;
    lock.unlock();
    device_.Close([this] { ReleaseStreams(); });
    lock.lock();
    output_ = Output::Closed;
}

void SdlMediaService::Mix(void* service, Uint8* out, int length)
{
    auto& self = *static_cast<SdlMediaService*>(service);
    self.lastCalled_ = Now();
    std::memset(out, 0, static_cast<std::size_t>(length));  // signed 16-bit silence
    const std::lock_guard mixing(self.mixing_);
    self.Render(out, length);
}

// Under `mixing_`: a sound that could not start soon after its play is
// dropped, never heard late.
void SdlMediaService::Render(Uint8* out, int length)
{
    const Clock::time_point now = Clock::now();
    if (playing_ != nullptr && !started_ && now > played_ + freshFor_)
        playing_ = nullptr;
    // A sound begins, and its stream is made, on the callback alone
    // (README.md, "Streams").
    if (playing_ != nullptr && !started_ && !playing_->Restart())
        playing_ = nullptr;
    started_ = playing_ != nullptr;
    const bool sounding = playing_ != nullptr && playing_->Render(out, length);
    if (sounding)
        lastHeard_ = now.time_since_epoch().count();
    sounding_ = sounding;
}

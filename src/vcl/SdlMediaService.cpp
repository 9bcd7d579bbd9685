#include "SdlMediaService.h"

#include "WaveFile.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kDeviceRate = 48000;
constexpr Uint8 kDeviceChannels = 2;
// 1024 frames is about 21 ms at 48 kHz: a cue is heard within a tick or two.
constexpr Uint16 kDeviceFrames = 1024;
// How many frames the callback decodes at a time.
constexpr std::size_t kBlockFrames = 1024;

void WarnSilent(const char* why) {
    std::fprintf(stderr, "Tarquel: el juego sigue sin sonido, %s (%s)\n", why, SDL_GetError());
}

}  // namespace

// One opened file. It is converted to the device's format by an SDL audio
// stream; once playing, only the callback reads the file and the stream.
class SdlMediaService::Sound : public MediaDevice {
public:
    Sound(SdlMediaService& service, const std::string& fileName)
        : service_(service), file_(fileName) {
        if (!service_.HasOutput()) return;
        const WaveHeader& header = file_.Header();
        stream_ = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(header.channels),
                                     header.sampleRate, service_.spec_.format,
                                     service_.spec_.channels, service_.spec_.freq);
        block_.resize(kBlockFrames * static_cast<std::size_t>(header.channels));
    }

    ~Sound() override {
        service_.Stop(*this);
        if (stream_ != nullptr) SDL_FreeAudioStream(stream_);
    }

    void Play() override { service_.Start(*this); }

    bool Playable() const { return stream_ != nullptr; }

    // Under the device's lock.
    void Restart() {
        file_.Rewind();
        SDL_AudioStreamClear(stream_);
        drained_ = false;
    }

    // On the callback thread: fills `out` as far as the sound goes.
    void Render(Uint8* out, int length) {
        int done = 0;
        while (done < length) {
            const int got = SDL_AudioStreamGet(stream_, out + done, length - done);
            if (got < 0) return;
            done += got;
            if (done == length || drained_) return;
            Feed();
        }
    }

private:
    void Feed() {
        const std::size_t frames = file_.Read(block_.data(), kBlockFrames);
        const auto bytes = static_cast<int>(frames * sizeof(float) *
                                            static_cast<std::size_t>(file_.Header().channels));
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
    void PutSilence() {
        const int rate = file_.Header().sampleRate;
        const int blocks = std::max(1, (rate + service_.spec_.freq - 1) / service_.spec_.freq);
        const auto bytes = static_cast<int>(block_.size() * sizeof(float));
        std::fill(block_.begin(), block_.end(), 0.0f);
        for (int i = 0; i < blocks; ++i) SDL_AudioStreamPut(stream_, block_.data(), bytes);
    }

    SdlMediaService& service_;
    WaveFile file_;
    SDL_AudioStream* stream_ = nullptr;
    std::vector<float> block_;
    bool drained_ = false;
};

SdlMediaService::~SdlMediaService() {
    if (output_ != Output::Open) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<MediaDevice> SdlMediaService::OpenWave(const std::string& fileName) {
    return std::make_unique<Sound>(*this, fileName);
}

bool SdlMediaService::HasOutput() {
    if (output_ == Output::Untried) output_ = OpenOutput() ? Output::Open : Output::Missing;
    return output_ == Output::Open;
}

bool SdlMediaService::OpenOutput() {
    // The game handles its own signals; SDL must not turn Ctrl+C into an
    // event that nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tarquel");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        WarnSilent("no hay sistema de audio");
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kDeviceRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kDeviceChannels;
    wanted.samples = kDeviceFrames;
    wanted.callback = &SdlMediaService::Mix;
    wanted.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &spec_,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE);
    if (device_ == 0) {
        WarnSilent("no se puede abrir el dispositivo de audio");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlMediaService::Start(Sound& sound) {
    if (!sound.Playable()) return;
    SDL_LockAudioDevice(device_);
    sound.Restart();
    playing_ = &sound;
    SDL_UnlockAudioDevice(device_);
}

void SdlMediaService::Stop(const Sound& sound) {
    if (output_ != Output::Open) return;
    SDL_LockAudioDevice(device_);
    if (playing_ == &sound) playing_ = nullptr;
    SDL_UnlockAudioDevice(device_);
}

void SdlMediaService::Mix(void* service, Uint8* out, int length) {
    auto& self = *static_cast<SdlMediaService*>(service);
    std::memset(out, self.spec_.silence, static_cast<std::size_t>(length));
    if (self.playing_ != nullptr) self.playing_->Render(out, length);
}

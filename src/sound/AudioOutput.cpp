// SPDX-License-Identifier: MIT
#include "AudioOutput.h"

#include <SDL.h>
#include <SDL_events.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <dlfcn.h>

namespace {

void Quiet(const char*, int, const char*, int, const char*, ...)
{
}

// When no server runs SDL falls back to ALSA, whose library prints several
// lines of its own at every failing open. Our one line says it all, so its
// printing is silenced, if the library is there; it stays loaded so that the
// setting outlives SDL's own unloading of it.
void SilenceAlsa()
{
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        const auto set
            = alsa != nullptr ? reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")) : nullptr;
        if (set != nullptr)
            set(&Quiet);
        return true;
    }();
    (void)done;
}

// Whether the desktop's PulseAudio server is PipeWire's, pipewire-pulse (or
// PipeWire itself, where it serves that protocol), rather than PulseAudio.
bool PulseIsPipeWire()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    long pid = 0;
    if (runtime == nullptr || !(std::ifstream(std::string(runtime) + "/pulse/pid") >> pid))
        return false;
    std::string name;
    std::ifstream("/proc/" + std::to_string(pid) + "/comm") >> name;
    return name.rfind("pipewire", 0) == 0;
}

// SDL 2 tries its PulseAudio driver before its PipeWire one; SDL 3 turned
// that round for PipeWire 1.0 and later
// (https://github.com/libsdl-org/SDL/pull/9569), SDL 2 did not. On a PipeWire
// desktop the first goes through pipewire-pulse, which holds every sound some
// 15 ms longer than PipeWire's own protocol; so there PipeWire's driver is
// tried first. A driver the player chose in SDL_AUDIODRIVER stands, and a
// real PulseAudio server is used as it is.
bool InitAudio()
{
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    if ((chosen == nullptr || *chosen == '\0') && PulseIsPipeWire()) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire");
        const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (started)
            return true;
    }
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

}  // namespace

// SDL converts to what the hardware takes, so the sounds' streams are made
// for this one format.
bool AudioOutput::Open(SDL_AudioCallback callback, void* userdata)
{
    if (!StartAudio())
        return false;
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = kFormat;
    wanted.channels = kChannels;
    wanted.samples = kBufferFrames;
    wanted.callback = callback;
    wanted.userdata = userdata;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
        Lost("no se puede abrir el dispositivo de audio");
        EndAudio();
        return false;
    }
    removed_ = false;
    SDL_PauseAudioDevice(device_, 0);
    if (silent_)
        std::fprintf(stderr, "Tarquel: vuelve a haber sonido (%s)\n", SDL_GetCurrentAudioDriver());
    silent_ = false;
    return true;
}

void AudioOutput::Close(const std::function<void()>& beforeAudioEnds)
{
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (beforeAudioEnds)
        beforeAudioEnds();
    EndAudio();
}

bool AudioOutput::Running()
{
    removed_ = removed_ || Removed();
    return !removed_ && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING;
}

// Whether SDL has said that a playback device went away: SDL 3 tells it in
// this event alone (README.md, "A removed device"). The service holds one
// device at a time, so any playback device removed is taken for it. SDL's
// other audio events are dropped here: nothing else reads them.
bool AudioOutput::Removed()
{
    SDL_PumpEvents();
    SDL_Event event;
    bool removed = false;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED) > 0)
        removed = removed || (event.type == SDL_AUDIODEVICEREMOVED && event.adevice.iscapture == 0);
    return removed;
}

bool AudioOutput::StartAudio()
{
    if (audioStarted_)
        return true;
    SilenceAlsa();
    // The game handles its own signals; SDL must not turn Ctrl+C into an
    // event that nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tarquel");
    audioStarted_ = InitAudio();
    if (!audioStarted_)
        Lost("no hay sistema de audio");
    return audioStarted_;
}

void AudioOutput::EndAudio()
{
    if (audioStarted_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = false;
}

void AudioOutput::Lost(const char* why)
{
    if (!silent_)
        std::fprintf(stderr, "Tarquel: el juego sigue sin sonido por ahora, %s (%s)\n", why, SDL_GetError());
    silent_ = true;
}

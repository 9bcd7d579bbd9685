// SPDX-License-Identifier: MIT
#include "MediaService.h"

#include "EMCIDeviceError.h"

#include <cstdlib>
#include <future>

#include <dlfcn.h>
#include <unistd.h>

namespace {

MediaService* s_installed = nullptr;
std::future<MediaService*> s_loading;
MediaService* s_real = nullptr;
// The module's end of its service.
using End = void (*)(MediaService*);
End s_end = nullptr;

// Stands in for the real service when its module cannot be loaded, so that
// every cue fails with the reason and the game plays on.
class MissingService : public MediaService {
public:
    explicit MissingService(std::string why) : why_(std::move(why)) { }

    std::unique_ptr<MediaSound> OpenWave(const std::string& fileName) override { throw CannotOpen(fileName, why_); }

private:
    std::string why_;
};

// The module is looked for beside the program, never in the current folder.
std::string ModulePath()
{
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path(exe, length > 0 ? static_cast<std::size_t>(length) : 0);
    return path.substr(0, path.rfind('/') + 1) + TARQUEL_SOUND_MODULE;
}

// The reason a module could not be used, with the loader's own words.
MissingService* Missing(const char* reason)
{
    const char* error = dlerror();
    return new MissingService(std::string(reason) + " (" + (error != nullptr ? error : TARQUEL_SOUND_MODULE) + ")");
}

// A module without both entries is not this game's (src/sound/README.md,
// "The end at exit"): its service is never made, and the module is let go.
MediaService* Load()
{
    void* module = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return Missing("falta el módulo de sonido del juego");
    using Make = MediaService* (*)();
    const auto make = reinterpret_cast<Make>(dlsym(module, "tarquel_make_media_service"));
    const auto end = make != nullptr ? reinterpret_cast<End>(dlsym(module, "tarquel_end_media_service")) : nullptr;
    if (end == nullptr) {
        MissingService* missing = Missing("el módulo de sonido no es el de esta versión del juego");
        dlclose(module);
        return missing;
    }
    s_end = end;
    return make();
}

}  // namespace

MediaService& MediaService::Current()
{
    if (s_installed != nullptr)
        return *s_installed;
    // Loaded once and never destroyed: no player can outlive the service.
    if (s_real == nullptr) {
        Prepare();
        s_real = s_loading.get();
    }
    return *s_real;
}

void MediaService::Prepare()
{
    if (s_real == nullptr && !s_loading.valid()) {
        std::atexit(&MediaService::Shutdown);
        s_loading = std::async(std::launch::async, &Load);
    }
}

void MediaService::Shutdown()
{
    if (s_real == nullptr && s_loading.valid())
        s_real = s_loading.get();
    if (s_end != nullptr)
        s_end(s_real);
}

void MediaService::Install(MediaService* service)
{
    s_installed = service;
}

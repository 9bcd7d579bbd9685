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
// The module's end of its service; none in a module built before it had one.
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

MediaService* Load()
{
    void* module = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    using Make = MediaService* (*)();
    const auto make = module != nullptr ? reinterpret_cast<Make>(dlsym(module, "tarquel_make_media_service")) : nullptr;
    if (make == nullptr) {
        const char* error = dlerror();
        return new MissingService(std::string("falta el módulo de sonido del juego (")
            + (error != nullptr ? error : TARQUEL_SOUND_MODULE) + ")");
    }
    s_end = reinterpret_cast<End>(dlsym(module, "tarquel_end_media_service"));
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
    if (s_real != nullptr && s_end != nullptr)
        s_end(s_real);
}

void MediaService::Install(MediaService* service)
{
    s_installed = service;
}

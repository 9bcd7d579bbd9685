#include "MediaService.h"

#include "SdlMediaService.h"

namespace {

MediaService* installed = nullptr;

}  // namespace

MediaService& MediaService::Current() {
    if (installed != nullptr) return *installed;
    // Made at the first cue and never destroyed: the audio device stays open
    // until the process ends, and no player can outlive the service.
    static SdlMediaService* const real = new SdlMediaService;
    return *real;
}

void MediaService::Install(MediaService* service) { installed = service; }

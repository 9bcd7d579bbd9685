// SPDX-License-Identifier: MIT
// The entries of the sound module: the game finds these functions by name.
#include "SdlMediaService.h"

#include <SDL.h>

// Called on the thread that loaded the module, which ends right after: what
// SDL keeps for that thread (an error text set while it was loaded) is freed
// here, as SDL frees it for a thread of its own.
extern "C" MediaService* tarquel_make_media_service()
{
    auto* service = new SdlMediaService;
    SDL_TLSCleanup();
    return service;
}

// Ends a service made above; it is never destroyed.
extern "C" void tarquel_end_media_service(MediaService* service)
{
    static_cast<SdlMediaService*>(service)->End();
}

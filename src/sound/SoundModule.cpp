// SPDX-License-Identifier: MIT
// The entry of the sound module: the game finds this one function by name.
#include "SdlMediaService.h"

extern "C" MediaService* tarquel_make_media_service()
{
    return new SdlMediaService;
}

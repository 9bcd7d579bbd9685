// SPDX-License-Identifier: MIT
// A sound module that makes a service but exports nothing to end it, as one
// built for an older game would. The game must never make its service, so
// making one here ends the test program at once.
#include "MediaService.h"

#include <cstdlib>

extern "C" MediaService* tarquel_make_media_service()
{
    std::abort();
}

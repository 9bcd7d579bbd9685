// SPDX-License-Identifier: MIT
// The program beside a sound module without its end (ModuleWithoutEnd.cpp):
// a service that could not be ended at exit is never made, and every cue
// fails with the reason, as with no module at all.
#include "EMCIDeviceError.h"
#include "MediaService.h"
#include "TMediaPlayer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The report of an open, or nothing if it opened.
std::string OpenFailure(TMediaPlayer& media)
{
    try {
        media.Open();
    } catch (const EMCIDeviceError& error) {
        return error.what();
    }
    return {};
}

TEST(ModuleWithoutItsEnd, IsNotLoadedAndEveryCueSaysWhy)
{
    TMediaPlayer media;
    media.FileName = "golpe.wav";
    for (int cue = 0; cue < 2; ++cue) {
        SCOPED_TRACE("cue " + std::to_string(cue));
        const std::string report = OpenFailure(media);
        EXPECT_TRUE(IsCannotOpen(report)) << report;
        EXPECT_NE(report.find("el módulo de sonido no es el de esta versión del juego"), std::string::npos) << report;
        EXPECT_NE(report.find("tarquel_end_media_service"), std::string::npos) << report;
    }
    // With no service made, there is nothing to end.
    MediaService::Shutdown();
}

}  // namespace

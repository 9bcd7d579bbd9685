// The main of the tests that listen to what was played: SDL's disk driver
// writes every sample the device plays into a file, which the tests read.
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const ScratchDir output;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (output / "salida.raw").c_str(), 1);
    // 5 ms for each 1024-frame buffer: about four times faster than heard.
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    return RUN_ALL_TESTS();
}

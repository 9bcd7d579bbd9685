// SPDX-License-Identifier: MIT
// The tests run headless: the offscreen platform is chosen before Qt starts,
// also when the build lists the tests by running this program.
#include "TApplication.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Tests never make a sound, even where the machine has a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication qt(argc, argv);
    Application->Initialize();
    return RUN_ALL_TESTS();
}

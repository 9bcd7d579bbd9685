// SPDX-License-Identifier: MIT
// A long game at random, through the real window and the real sound service,
// headless. Every step is checked against the rules; see GameSoak.h.
//   game_soak [--seed S] [--steps N] [--trace]
#include "GameSoak.h"

#include "TApplication.h"

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv)
{
    const SoakOptions options = SoakOptions::Parse(argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A device that plays into nothing, about twenty times faster than heard.
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    setenv("SDL_DISKAUDIODELAY", "1", 0);
    QApplication qt(argc, argv);
    Application->Initialize();
    GameSoak soak(options);
    const int result = RunSoak(options, [&](std::size_t step) { soak.Step(step); });
    std::printf("%s", soak.Summary().c_str());
    return result;
}

// SPDX-License-Identifier: MIT
// The game as the soak sees it, and what each of the player's actions must
// make of it: a second, plain statement of the rules, against which the real
// window is compared after every step.
#pragma once

#include <QRect>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

struct GameState {
    QRect ball;
    int dirX = 0;
    int dirY = 0;
    QRect paddle;
    int posBarra = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    int golpes = 0;
    int vidas = 0;
    std::uint32_t interval = 0;
    bool running = false;
    QString score;
    QString lives;
    QString speed;

    // The main window and the game's variables as they are now.
    static GameState Read();
    // Each field that differs, as "name: expected X, found Y"; empty if none.
    static std::string Differences(const GameState& expected, const GameState& found);
};

// A tick, with the cues it requests in order.
struct TickOutcome {
    GameState state;
    std::vector<std::string> cues;
};

TickOutcome AfterTick(const GameState& before);
GameState AfterKey(const GameState& before, char32_t key);
GameState AfterNewGame(const GameState& before);
// The client area became `now`'s size; the paddle follows it if it changed.
GameState AfterResize(const GameState& before, const GameState& now);

// SPDX-License-Identifier: MIT
// A long game played at random on the real main window, with the real sound
// service: ticks, a player who follows the ball with "g" and "h", stray keys,
// new games, resizes, paints, the dialogs, and the sound files damaged,
// removed and restored while the game runs. After every step the window must
// match what the rules make of the step before, and every failed cue must be
// reported, at most one report on screen.
#pragma once

#include "CueLog.h"
#include "GameModel.h"
#include "ScratchDir.h"
#include "SoakOptions.h"
#include "WaveMutator.h"

#include <QMessageBox>
#include <QPointer>
#include <array>
#include <filesystem>
#include <map>

class GameSoak {
public:
    explicit GameSoak(const SoakOptions& options);
    ~GameSoak();
    GameSoak(const GameSoak&) = delete;
    GameSoak& operator=(const GameSoak&) = delete;

    void Step(std::size_t step);
    // What the run went through, so that a quiet run shows it was a real one.
    std::string Summary() const;

private:
    enum class FileState { Good, Damaged, Missing };

    void Rough(bool hadBox);
    void Calm(bool hadBox);
    void Tick();
    void Key(char32_t key);
    void FollowBall();
    void StrayKey();
    void NewGame();
    void RandomResize();
    void Resize(int clientWidth, int clientHeight);
    void ChangeSound();
    void CloseReport();
    void Paint();
    void Dialog();

    void Trace(const std::string& what) const;
    void Expect(const GameState& expected, const std::string& action);
    void CheckCues(const std::vector<std::string>& expected);
    void CheckReports();

    const SoakOptions& options_;
    fuzz::WaveMutator random_;
    std::filesystem::path previous_;
    ScratchDir dir_;
    CueLog cues_;
    std::map<std::string, fuzz::Bytes> sounds_;
    std::map<std::string, FileState> states_;
    // Failures told in reports closed so far, and in the one on screen.
    int toldAndClosed_ = 0;
    int toldOnScreen_ = 0;
    QPointer<QMessageBox> accountedBox_;
    std::map<std::string, std::size_t> counts_;
    std::size_t bestScore_ = 0;
};

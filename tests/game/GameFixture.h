// SPDX-License-Identifier: MIT
// A game in a real main window, shown on the offscreen platform, whose sound
// cues are recorded instead of played. The recorder outlives the window.
#pragma once

#include "RecordingMediaService.h"
#include "TApplication.h"
#include "acercade.h"
#include "frm_quelvaro.h"
#include "instrucciones.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Records the cues as the game requests them, and whether the game timer was
// running at each.
class CueRecorder : public RecordingMediaService {
public:
    struct Cue {
        std::string file;
        bool timerRunning;
        bool operator==(const Cue&) const = default;
    };

    std::unique_ptr<MediaSound> OpenWave(const std::string& fileName) override
    {
        cues.push_back({fileName, form1 && form1->Timer1->Enabled()});
        return RecordingMediaService::OpenWave(fileName);
    }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> files;
        for (const Cue& cue : cues)
            files.push_back(cue.file);
        return files;
    }

    std::vector<Cue> cues;
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application->CreateForm(form1);
        form1->show();
    }

    void TearDown() override { Application->DestroyForms(); }

    static void Tick() { form1->Timer1Timer(form1); }

    static void PlaceBall(int left, int top, int dirX, int dirY)
    {
        form1->Imgpelota->SetLeft(left);
        form1->Imgpelota->SetTop(top);
        frm_quelvaro::dirX = dirX;
        frm_quelvaro::dirY = dirY;
    }

    // Puts the ball on the paddle so that the next tick scores.
    static void BallOnPaddle() { PlaceBall(form1->imgbarra->Left(), form1->imgbarra->Top() - 40, 1, 1); }

    static void KeepPaddleAway() { form1->imgbarra->SetLeft(-10000); }

    static void ResizeClient(int width, int height) { form1->SetClientSize(width, height); }

    static void Score(int points)
    {
        for (int i = 0; i < points; ++i) {
            BallOnPaddle();
            Tick();
        }
    }

    static QString Caption(const std::unique_ptr<TLabel>& label) { return label->Caption(); }

    CueRecorder recorder;
};

// The game with its two dialogs made, as the program makes them at start-up.
class GameWithDialogsTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Application->CreateForm(instrucc);
        Application->CreateForm(sobre);
    }
};

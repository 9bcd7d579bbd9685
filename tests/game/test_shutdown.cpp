// SPDX-License-Identifier: MIT
// A desktop logout, a kill, a closed terminal or Ctrl+C ends the game as
// "Salir" does: the message loop returns, whatever window is open, and the
// sound in play is stopped when the windows are destroyed.
#include "GameFixture.h"

#include <QMessageBox>
#include <QTimer>
#include <csignal>
#include <functional>

using namespace frm_quelvaro;

namespace {

using ShutdownTest = GameWithDialogsTest;

struct Situation {
    const char* name;
    std::function<void()> open;
    std::function<bool()> isOpen;
};

// Runs the game with the situation brought about, raises the signal once its
// window is open and its loop runs, and checks that the run ended with every
// window closed.
void EndsTheRun(int signalNumber, const Situation& situation)
{
    bool wasOpen = false;
    QTimer::singleShot(0, form1, [&] {
        QTimer::singleShot(0, form1, [&] {
            wasOpen = situation.isOpen();
            raise(signalNumber);
        });
        situation.open();
    });
    Application->Run();
    EXPECT_TRUE(wasOpen);
    EXPECT_FALSE(form1->isVisible());
    EXPECT_FALSE(instrucc->isVisible());
    EXPECT_FALSE(sobre->isVisible());
}

TEST_F(ShutdownTest, EachSignalEndsTheRunWhateverIsOpen)
{
    const Situation situations[] = {
        {"during a game", [] {}, [] { return form1->Timer1->Enabled(); }},
        {"with the instructions open", [] { form1->mnuinstrucc->Action()->trigger(); },
            [] { return QApplication::activeModalWidget() == instrucc; }},
        {"with the about window open", [] { form1->mnuACercade1->Action()->trigger(); },
            [] { return QApplication::activeModalWidget() == sobre; }},
        {"with a report open",
            [this] {
                recorder.failing = {"golpe.wav"};
                BallOnPaddle();
                Tick();
            },
            [] { return Application->Report().Box() != nullptr; }},
    };
    const struct {
        const char* name;
        int number;
    } shutdownSignals[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const auto& signal : shutdownSignals) {
        for (const Situation& situation : situations) {
            SCOPED_TRACE(std::string(signal.name) + " " + situation.name);
            form1->smnuNuevoClick(form1);
            KeepPaddleAway();
            EndsTheRun(signal.number, situation);
            // The next row starts from a new run's windows.
            TearDown();
            recorder.failing.clear();
            SetUp();
        }
    }
}

}  // namespace

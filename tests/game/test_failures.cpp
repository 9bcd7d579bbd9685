// SPDX-License-Identifier: MIT
// A cue that cannot be played is reported, and the game goes on as if it had
// been heard; reports never pile up.
#include "GameFixture.h"

#include "ErrorReport.h"
#include "TTimer.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

using namespace frm_quelvaro;

namespace {

QMessageBox* ReportBox()
{
    return Application->Report().Box();
}

void CloseReport()
{
    ASSERT_NE(ReportBox(), nullptr);
    ReportBox()->button(QMessageBox::Ok)->click();
}

TEST_F(GameTest, AFailedHitCueStillScoresAndMoves)
{
    recorder.failing = {"golpe.wav"};
    form1->smnuNuevoClick(form1);
    Score(3);
    EXPECT_EQ(golpes, 3);
    EXPECT_EQ(Caption(form1->Label1), QStringLiteral("Puntos=3"));
    EXPECT_EQ(form1->imgbarra->Width(), 143);
    // The ball moved up off the paddle: no runaway of hits.
    Tick();
    EXPECT_EQ(golpes, 3);
    ASSERT_NE(ReportBox(), nullptr);
    EXPECT_EQ(ReportBox()->text(), QStringLiteral("No se puede abrir el sonido \"golpe.wav\": el archivo no existe."));
    // The stop sign, as a critical message box shows it.
    const QMessageBox critical(QMessageBox::Critical, QString(), QString());
    EXPECT_EQ(ReportBox()->iconPixmap().toImage(), critical.iconPixmap().toImage());
    EXPECT_EQ(ReportBox()->windowTitle(), Application->Title());
    EXPECT_EQ(Application->Report().Waiting(), 2);
}

TEST_F(GameTest, AFailedFiftyPointCueStillNarrowsAndSpeedsUp)
{
    recorder.failing = {"50puntos.wav"};
    form1->smnuNuevoClick(form1);
    Score(50);
    EXPECT_EQ(Caption(form1->Label1), QStringLiteral("Puntos=50"));
    EXPECT_EQ(form1->Timer1->Interval(), 70u);
    EXPECT_EQ(Caption(form1->Label3), QStringLiteral("Velocidad=[40]"));
    EXPECT_NE(ReportBox(), nullptr);
}

TEST_F(GameTest, AFailedLostBallCueStillMovesTheBall)
{
    recorder.failing = {"pierde.wav"};
    form1->smnuNuevoClick(form1);
    KeepPaddleAway();
    PlaceBall(300, 380, 1, 1);
    Tick();
    EXPECT_EQ(form1->Imgpelota->Top(), -19);
    EXPECT_EQ(form1->Imgpelota->Left(), 320);
    EXPECT_EQ(vidas, 2);
    EXPECT_TRUE(form1->Timer1->Enabled());
}

TEST_F(GameTest, FailuresWhileAReportIsShownComeTogetherInOneMore)
{
    recorder.failing = {"pierde.wav"};
    KeepPaddleAway();
    for (int fall = 0; fall < 3; ++fall) {
        PlaceBall(300, 380, 1, 1);
        Tick();
    }
    EXPECT_EQ(Application->Report().Waiting(), 2);
    const QMessageBox* first = ReportBox();
    CloseReport();
    ASSERT_NE(ReportBox(), nullptr);
    EXPECT_NE(ReportBox(), first);
    EXPECT_EQ(ReportBox()->text(),
        ErrorReport::Coalesced(QStringLiteral("No se puede abrir el sonido \"pierde.wav\": el archivo no existe."), 2));
    CloseReport();
    EXPECT_EQ(ReportBox(), nullptr);
}

TEST(ErrorReportText, FullStopAddedOnlyAfterHigherCharacters)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"Falta", "Falta."},
        {"Falta.", "Falta."},
        {"Falta ", "Falta "},
        {"Falta!", "Falta!"},
        {"Falta-", "Falta-"},
        {"Falta/", "Falta/."},
        {"Falta\n", "Falta\n"},
        {"canción", "canción."},
    };
    for (const auto& [message, reported] : cases)
        EXPECT_EQ(ErrorReport::WithFullStop(QString::fromUtf8(message)), QString::fromUtf8(reported)) << message;
}

TEST(ErrorReportText, CoalescedNamesTheCountAndTheLatest)
{
    EXPECT_TRUE(ErrorReport::Coalesced(QStringLiteral("X."), 1).endsWith(QStringLiteral("\n\nX.")));
    EXPECT_TRUE(ErrorReport::Coalesced(QStringLiteral("X."), 7).contains(QStringLiteral("7 fallos")));
}

TEST(Dispatch, AnEscapingExceptionIsReportedAndTheTimerGoesOn)
{
    TTimer timer;
    timer.SetInterval(5);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        ++ticks;
        throw std::runtime_error("fallo " + std::to_string(ticks));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000));
    timer.SetEnabled(false);
    ASSERT_NE(ReportBox(), nullptr);
    EXPECT_EQ(ReportBox()->text(), QStringLiteral("fallo 1."));
    EXPECT_GE(Application->Report().Waiting(), 2);
    Application->DestroyForms();
    EXPECT_EQ(ReportBox(), nullptr);
}

// The report's caption: the program's name up to its first ".", every letter
// after the first in lower case; the first stays as it is.
TEST(ApplicationTitle, IsTheProgramNameWithItsFirstLetterAsItIs)
{
    const struct {
        const char* name;
        QString programFile;
        QString title;
    } cases[] = {
        {"lower case stays", QStringLiteral("/usr/lib/games/tarquel/quelvo"), QStringLiteral("quelvo")},
        {"upper case after the first letter", QStringLiteral("/tmp/QUELVO.bin"), QStringLiteral("Quelvo")},
        {"up to the first full stop", QStringLiteral("x.y.z"), QStringLiteral("x")},
        {"accented letters", QStringLiteral("/opt/ÁRBOL"), QStringLiteral("Árbol")},
        {"mixed case", QStringLiteral("qUeLvO"), QStringLiteral("quelvo")},
        {"letters beyond 16 bits", QStringLiteral("𐐀𐐀"), QStringLiteral("𐐀𐐨")},
        {"nothing before the full stop", QStringLiteral("/tmp/.quelvo"), QString()},
        {"no name at all", QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TApplication::TitleOf(c.programFile), c.title) << c.name;
    EXPECT_EQ(Application->Title(), QStringLiteral("tarquel_tests"));
}

}  // namespace

// SPDX-License-Identifier: MIT
// The paddle under the keys "g" and "h", and the window's changes of size.
#include "GameFixture.h"

#include <QTest>

using namespace frm_quelvaro;

namespace {

TEST_F(GameTest, StartsCentredAtTheBottom)
{
    EXPECT_EQ(form1->ClientWidth(), 615);
    EXPECT_EQ(form1->ClientHeight(), 417);
    EXPECT_EQ(form1->imgbarra->Left(), 231);
    EXPECT_EQ(form1->imgbarra->Top(), 392);
    EXPECT_EQ(posBarra, 231);
    EXPECT_EQ(form1->Label1->Left(), 560);
    EXPECT_EQ(form1->Label1->Top(), 0);
}

struct KeyCase {
    const char* name;
    int paddleWidth;
    const char* keys;
    std::vector<int> positions;  // posBarra after each key
};

TEST_F(GameTest, KeysStepThePaddleWithinItsBounds)
{
    const KeyCase cases[] = {
        {"g to the left bound", 153, "ggggggg", {191, 151, 111, 71, 31, 1, 1}},
        {"h to the right bound", 153, "hhhhhhh", {271, 311, 351, 391, 431, 462, 462}},
        {"h after narrowing", 143, "hhhhhhh", {271, 311, 351, 391, 431, 471, 472}},
        {"other keys do nothing", 153, "GHjx 1", {231, 231, 231, 231, 231, 231}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        posBarra = 231;
        form1->imgbarra->SetLeft(231);
        form1->imgbarra->SetWidth(c.paddleWidth);
        for (size_t i = 0; i < c.positions.size(); ++i) {
            QTest::keyClick(form1, c.keys[i]);
            EXPECT_EQ(posBarra, c.positions[i]);
            EXPECT_EQ(form1->imgbarra->Left(), c.positions[i]);
            EXPECT_EQ(form1->imgbarra->Top(), 392);
        }
    }
}

TEST_F(GameTest, KeysWithControlOrAltDoNotMoveThePaddle)
{
    for (Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
        for (char key : {'g', 'h'}) {
            QTest::keyClick(form1, key, modifier);
            EXPECT_EQ(posBarra, 231);
        }
    }
}

TEST_F(GameTest, EachAutoRepeatMovesThePaddle)
{
    QTest::keyPress(form1, 'h');
    for (int repeat = 0; repeat < 3; ++repeat) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_H, Qt::NoModifier, QStringLiteral("h"), true);
        QApplication::sendEvent(form1, &event);
    }
    QTest::keyRelease(form1, 'h');
    EXPECT_EQ(posBarra, 231 + 4 * 40);
}

TEST_F(GameTest, KeysWorkBeforeAndAfterAGame)
{
    QTest::keyClick(form1, 'g');
    EXPECT_EQ(posBarra, 191);
    form1->smnuNuevoClick(form1);
    form1->Timer1->SetEnabled(false);
    QTest::keyClick(form1, 'h');
    EXPECT_EQ(posBarra, 231);
}

TEST_F(GameTest, ResizeMovesLabelAndPaddleButNotPosBarra)
{
    struct Step {
        int width, height;
        int labelLeft, paddleLeft, paddleTop;
    };
    const Step steps[] = {
        {815, 500, 495, 331, 475},  // the label trails by one change
        {100, 500, 695, -26, 475},  // narrower than the paddle: a negative Left
        {300, 200, -20, 73, 175},   // from under 120 wide: a negative label
    };
    QTest::keyClick(form1, 'h');
    for (const Step& s : steps) {
        SCOPED_TRACE(s.width);
        ResizeClient(s.width, s.height);
        EXPECT_EQ(form1->Label1->Left(), s.labelLeft);
        EXPECT_EQ(form1->Label1->Top(), 0);
        EXPECT_EQ(form1->imgbarra->Left(), s.paddleLeft);
        EXPECT_EQ(form1->imgbarra->Top(), s.paddleTop);
        EXPECT_EQ(posBarra, 271);
    }
}

TEST_F(GameTest, AfterAResizeTheFirstKeyJumpsFromPosBarra)
{
    ResizeClient(815, 417);
    EXPECT_EQ(form1->imgbarra->Left(), 331);
    QTest::keyClick(form1, 'g');
    EXPECT_EQ(form1->imgbarra->Left(), 191);
}

TEST_F(GameTest, NarrowWindowKeys)
{
    posBarra = 400;
    ResizeClient(300, 417);
    QTest::keyClick(form1, 'h');
    EXPECT_EQ(posBarra, 147);  // the new right bound, in one press
    ResizeClient(150, 417);    // narrower than the paddle: a bound below 1
    QTest::keyClick(form1, 'h');
    EXPECT_EQ(posBarra, -3);
    QTest::keyClick(form1, 'g');
    EXPECT_EQ(posBarra, 1);
}

TEST_F(GameTest, ResizeCentresTheNarrowedPaddle)
{
    form1->smnuNuevoClick(form1);
    Score(15);
    ASSERT_EQ(form1->imgbarra->Width(), 103);
    ResizeClient(815, 417);
    EXPECT_EQ(form1->imgbarra->Left(), 356);
}

TEST_F(GameTest, ShrinkingTheHeightLosesABallBelowTheNewFloor)
{
    KeepPaddleAway();
    PlaceBall(300, 300, 1, 1);
    ResizeClient(615, 340);
    form1->imgbarra->SetLeft(-10000);
    Tick();
    EXPECT_EQ(vidas, 2);
}

TEST_F(GameTest, CanResizeSeesTheOldSizeAndResizeTheNew)
{
    std::vector<std::string> seen;
    const int frame = form1->Width() - form1->ClientWidth();
    form1->OnCanResize = [&](TObject*, int& newWidth, int&, bool&) {
        seen.push_back("can " + std::to_string(form1->ClientWidth()) + " to " + std::to_string(newWidth - frame));
    };
    form1->OnResize = [&](TObject*) { seen.push_back("resize " + std::to_string(form1->ClientWidth())); };
    ResizeClient(700, 417);
    ResizeClient(700, 417);  // no change, no events
    EXPECT_EQ(seen, (std::vector<std::string>{"can 615 to 700", "resize 700"}));
}

TEST_F(GameTest, ARefusedResizeKeepsTheOldSize)
{
    form1->OnCanResize = [](TObject*, int&, int&, bool& resize) { resize = false; };
    ResizeClient(700, 300);
    EXPECT_EQ(form1->ClientWidth(), 615);
    EXPECT_EQ(form1->ClientHeight(), 417);
    EXPECT_EQ(form1->width(), 615);
}

}  // namespace

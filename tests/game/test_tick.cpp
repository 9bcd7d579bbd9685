// SPDX-License-Identifier: MIT
// The game's rules, tick by tick.
#include "GameFixture.h"

using namespace frm_quelvaro;

namespace {

// A ball near an edge before one tick, and where that tick leaves it: its
// Left, Top and directions. Unless a row says otherwise the game has three
// lives and the client area is the laid-out 615x417; the paddle is away.
struct BallState {
    int left, top, dirX, dirY;
};

struct EdgeCase {
    const char* name;  // the test's name: letters and digits only
    BallState before, after;
    int livesAfter = 3;
    int clientWidth = 615, clientHeight = 417;
};

void PrintTo(const EdgeCase& c, std::ostream* out)
{
    *out << c.name;
}

const EdgeCase kEdgeCases[] = {
    {.name = "LeftTwoPixelsInPassesTheEdge", .before = {2, 200, -1, 1}, .after = {-18, 220, -1, 1}},
    {.name = "LeftAtOneTurnsAtOnce", .before = {1, 200, -1, 1}, .after = {21, 220, 1, 1}},
    {.name = "LeftBeyondTheEdgeTurns", .before = {-18, 200, -1, 1}, .after = {2, 220, 1, 1}},
    {.name = "TopTwoPixelsInPassesTheEdge", .before = {300, 2, 1, -1}, .after = {320, -18, 1, -1}},
    {.name = "TopAtOneTurnsAtOnce", .before = {300, 1, 1, -1}, .after = {320, 21, 1, 1}},
    {.name = "RightOneShortOfTheMargin", .before = {544, 200, 1, 1}, .after = {564, 220, 1, 1}},
    {.name = "RightAtTheMarginTurns", .before = {545, 200, 1, 1}, .after = {525, 220, -1, 1}},
    {.name = "BottomLevelWithTheFloorDoesNotFall", .before = {300, 367, 1, 1}, .after = {320, 387, 1, 1}},
    {.name = "OnePixelLowerFalls", .before = {300, 368, 1, 1}, .after = {320, -19, 1, -1}, .livesAfter = 2},
    {.name = "NarrowFieldLeftAndRightBothHoldMovesLeft",
        .before = {1, 200, -1, 1},
        .after = {-19, 220, -1, 1},
        .clientWidth = 71},
    {.name = "LowFieldTopAndFallBothHoldBallLost",
        .before = {300, 1, 1, -1},
        .after = {320, -19, 1, -1},
        .livesAfter = 2,
        .clientHeight = 50},
};

class EdgeTest : public GameTest, public ::testing::WithParamInterface<EdgeCase> { };

TEST_P(EdgeTest, BouncesOrFalls)
{
    const EdgeCase& c = GetParam();
    ResizeClient(c.clientWidth, c.clientHeight);
    KeepPaddleAway();
    PlaceBall(c.before.left, c.before.top, c.before.dirX, c.before.dirY);
    vidas = 3;
    Tick();
    EXPECT_EQ(form1->Imgpelota->Left(), c.after.left);
    EXPECT_EQ(form1->Imgpelota->Top(), c.after.top);
    EXPECT_EQ(dirX, c.after.dirX);
    EXPECT_EQ(dirY, c.after.dirY);
    EXPECT_EQ(vidas, c.livesAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, EdgeTest, ::testing::ValuesIn(kEdgeCases), [](const auto& info) { return std::string(info.param.name); });

struct PaddleCase {
    const char* name;
    int ballLeftFromPaddle;  // ball Left minus paddle Left
    int ballBottomFromTop;   // ball bottom minus paddle Top
    bool hit;
};

TEST_F(GameTest, PaddleHitsAtTouchingEdges)
{
    const PaddleCase cases[] = {
        {"ball's right edge on the paddle's left edge", -50, 0, true},
        {"one pixel further left", -51, 0, false},
        {"ball's left edge on the paddle's right edge", 153, 0, true},
        {"one pixel further right", 154, 0, false},
        {"bottom one pixel above the paddle", 0, -1, false},
        {"bottom deep inside the paddle", 0, 20, true},
    };
    for (const PaddleCase& c : cases) {
        SCOPED_TRACE(c.name);
        golpes = 0;
        const int paddleLeft = form1->imgbarra->Left();
        const int paddleTop = form1->imgbarra->Top();
        PlaceBall(paddleLeft + c.ballLeftFromPaddle, paddleTop + c.ballBottomFromTop - 50, 1, 1);
        Tick();
        EXPECT_EQ(golpes, c.hit ? 1 : 0);
        EXPECT_EQ(dirY, c.hit ? -1 : 1);
    }
}

TEST_F(GameTest, BallLeftOverThePaddleScoresAgainNextTick)
{
    PlaceBall(form1->imgbarra->Left(), form1->imgbarra->Top() - 50 + 25, 1, -1);
    Tick();
    Tick();
    EXPECT_EQ(golpes, 2);
}

TEST_F(GameTest, AFallPutsTheBallAtTheTopAndItComesBack)
{
    KeepPaddleAway();
    PlaceBall(300, 380, 1, 1);
    const int tops[] = {-19, 1, 21};
    for (int top : tops) {
        Tick();
        EXPECT_EQ(form1->Imgpelota->Top(), top);
    }
    EXPECT_EQ(form1->Imgpelota->Left(), 360);
    EXPECT_EQ(dirX, 1);
}

struct CourseRow {
    int score;
    int width;
    uint32_t interval;
    const char* speedText;
};

TEST_F(GameTest, CourseOfAFirstGame)
{
    const CourseRow course[] = {
        {2, 153, 100, "Velocidad=[10]"},
        {3, 143, 100, "Velocidad=[10]"},
        {18, 93, 100, "Velocidad=[10]"},
        {21, 90, 100, "Velocidad=[10]"},
        {24, 90, 100, "Velocidad=[10]"},
        {25, 90, 95, "Velocidad=[15]"},
        {30, 90, 90, "Velocidad=[20]"},
        {49, 90, 75, "Velocidad=[35]"},
        {50, 90, 70, "Velocidad=[40]"},
        {89, 90, 35, "Velocidad=[75]"},
        {90, 90, 30, "Velocidad=[80]"},
        {93, 90, 30, "Velocidad=[80]"},
        {95, 90, 30, "Velocidad=[80]"},
    };
    form1->smnuNuevoClick(form1);
    for (const CourseRow& row : course) {
        SCOPED_TRACE(row.score);
        Score(row.score - golpes);
        EXPECT_EQ(golpes, row.score);
        EXPECT_EQ(Caption(form1->Label1), QStringLiteral("Puntos=%1").arg(row.score));
        EXPECT_EQ(form1->imgbarra->Width(), row.width);
        EXPECT_EQ(form1->Timer1->Interval(), row.interval);
        EXPECT_EQ(Caption(form1->Label3), QString::fromLatin1(row.speedText));
        EXPECT_EQ(vidas, 3);
    }
}

TEST_F(GameTest, CuesComeInTheirOrder)
{
    form1->smnuNuevoClick(form1);
    Score(49);
    recorder.cues.clear();
    Score(1);
    EXPECT_EQ(recorder.Files(), (std::vector<std::string>{"golpe.wav", "50puntos.wav"}));

    recorder.cues.clear();
    KeepPaddleAway();
    PlaceBall(300, 380, 1, 1);
    vidas = 1;
    Tick();
    ASSERT_EQ(recorder.cues.size(), 1u);
    EXPECT_EQ(recorder.cues[0], (CueRecorder::Cue{"pierde.wav", false}));
}

TEST_F(GameTest, ThreeFallsEndTheGame)
{
    form1->smnuNuevoClick(form1);
    Score(7);
    KeepPaddleAway();
    const char* lives[] = {"Vidas=2", "Vidas=1", "Vidas=0"};
    for (const char* text : lives) {
        SCOPED_TRACE(text);
        PlaceBall(300, 380, 1, 1);
        Tick();
        EXPECT_EQ(Caption(form1->Label2), QString::fromLatin1(text));
        EXPECT_EQ(form1->Imgpelota->Top(), -19);
    }
    EXPECT_EQ(Caption(form1->Label1), QStringLiteral("Puntos Finales=7"));
    EXPECT_FALSE(form1->Timer1->Enabled());
    EXPECT_EQ(recorder.Files().back(), "pierde.wav");
}

TEST_F(GameTest, ASecondGameWithoutPointsEndsWithZero)
{
    form1->smnuNuevoClick(form1);
    Score(4);
    KeepPaddleAway();
    for (int fall = 0; fall < 6; ++fall) {
        if (fall == 3) {
            EXPECT_EQ(Caption(form1->Label1), QStringLiteral("Puntos Finales=4"));
            form1->smnuNuevoClick(form1);
        }
        PlaceBall(300, 380, 1, 1);
        Tick();
    }
    EXPECT_EQ(Caption(form1->Label1), QStringLiteral("Puntos Finales=0"));
}

TEST_F(GameTest, ANewGameKeepsBallPaddleAndSpeed)
{
    form1->smnuNuevoClick(form1);
    Score(90);
    PlaceBall(123, -19, -1, -1);
    form1->smnuNuevoClick(form1);
    EXPECT_EQ(golpes, 0);
    EXPECT_EQ(vidas, 3);
    EXPECT_EQ(Caption(form1->Label1), QStringLiteral("Puntos=0"));
    EXPECT_EQ(Caption(form1->Label2), QStringLiteral("Vidas=3"));
    EXPECT_EQ(Caption(form1->Label3), QStringLiteral("Velocidad=[80]"));
    EXPECT_EQ(form1->imgbarra->Width(), 90);
    EXPECT_EQ(form1->Timer1->Interval(), 30u);
    EXPECT_TRUE(form1->Timer1->Enabled());
    EXPECT_EQ(form1->Imgpelota->Left(), 123);
    EXPECT_EQ(form1->Imgpelota->Top(), -19);
    EXPECT_EQ(dirX, -1);
    EXPECT_EQ(dirY, -1);
    KeepPaddleAway();
    Tick();
    EXPECT_EQ(dirY, 1);
    EXPECT_EQ(form1->Imgpelota->Top(), 1);
}

TEST_F(GameTest, LowFieldHitAtTheLastFallReplacesTheFinalScore)
{
    form1->smnuNuevoClick(form1);
    Score(5);
    ResizeClient(615, 70);  // paddle top at 45
    vidas = 1;
    PlaceBall(form1->imgbarra->Left(), 30, 1, 1);
    Tick();
    EXPECT_FALSE(form1->Timer1->Enabled());
    EXPECT_EQ(Caption(form1->Label2), QStringLiteral("Vidas=0"));
    EXPECT_EQ(Caption(form1->Label1), QStringLiteral("Puntos=6"));
}

}  // namespace

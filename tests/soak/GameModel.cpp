// SPDX-License-Identifier: MIT
#include "GameModel.h"

#include "frm_quelvaro.h"

#include <algorithm>
#include <sstream>

namespace {

// The rules' numbers, stated here a second time on purpose: they mirror the
// game's own (frm_quelvaro.cpp), so that a number changed there by mistake
// shows as a difference instead of being followed.
constexpr int kStep = 20;                 // the ball's step per tick on each axis
constexpr int kRightMargin = kStep;       // the ball turns this far before the right edge
constexpr int kEdge = 1;                  // the ball turns once Left or Top is this or less
constexpr int kLives = 3;                 // lives at the start of a game
constexpr int kPaddleStep = 40;           // the paddle's move per key
constexpr int kFiftyPoints = 50;          // every so many points, the 50-point cue
constexpr int kNarrowEvery = 3;           // points between two narrowings of the paddle
constexpr int kNarrowing = 10;            // pixels off the paddle at each narrowing
constexpr int kNarrowestPaddle = 90;      // the paddle narrows no further
constexpr int kSpeedUpEvery = 5;          // points between two speed-ups, once narrowest
constexpr std::uint32_t kSpeedUpMs = 5;   // milliseconds off the interval at each speed-up
constexpr std::uint32_t kFastestMs = 30;  // the interval shortens no further
constexpr int kSpeedBase = 110;           // the speed shown is this minus the interval

QString Text(const char* prefix, int value, const char* suffix = "")
{
    return QString::fromUtf8(prefix) + QString::number(value) + QString::fromUtf8(suffix);
}

// Writes nothing for equal values, so the joined text stays empty when the states agree.
template <class T> void Compare(std::ostringstream& out, const char* name, const T& expected, const T& found)
{
    if (expected == found)
        return;
    out << name << ": expected " << expected << ", found " << found << "; ";
}

std::string Show(const QRect& r)
{
    std::ostringstream out;
    out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    return out.str();
}

void LoseBall(GameState& n, TickOutcome& outcome)
{
    n.dirY = -1;
    n.ball.moveTop(kEdge);
    --n.vidas;
    n.lives = Text("Vidas=", n.vidas);
    if (n.vidas == 0) {
        n.score = Text("Puntos Finales=", n.golpes);
        n.running = false;
    }
    outcome.cues.push_back("pierde.wav");
}

void ScoreHit(GameState& n, TickOutcome& outcome)
{
    n.dirY = -1;
    ++n.golpes;
    outcome.cues.push_back("golpe.wav");
    if (n.golpes % kFiftyPoints == 0)
        outcome.cues.push_back("50puntos.wav");
    if (n.golpes % kNarrowEvery == 0)
        n.paddle.setWidth(n.paddle.width() - kNarrowing);
    if (n.paddle.width() <= kNarrowestPaddle) {
        n.paddle.setWidth(kNarrowestPaddle);
        if (n.golpes % kSpeedUpEvery == 0) {
            n.interval = n.interval - kSpeedUpMs <= kFastestMs ? kFastestMs : n.interval - kSpeedUpMs;
            n.speed = Text("Velocidad=[", kSpeedBase - static_cast<int>(n.interval), "]");
        }
    }
    n.score = Text("Puntos=", n.golpes);
}

}  // namespace

GameState GameState::Read()
{
    namespace game = frm_quelvaro;
    GameState s;
    s.ball = form1->Imgpelota->BoundsRect();
    s.dirX = game::dirX;
    s.dirY = game::dirY;
    s.paddle = form1->imgbarra->BoundsRect();
    s.posBarra = game::posBarra;
    s.clientWidth = form1->ClientWidth();
    s.clientHeight = form1->ClientHeight();
    s.golpes = game::golpes;
    s.vidas = game::vidas;
    s.interval = form1->Timer1->Interval();
    s.running = form1->Timer1->Enabled();
    s.score = form1->Label1->Caption();
    s.lives = form1->Label2->Caption();
    s.speed = form1->Label3->Caption();
    return s;
}

std::string GameState::Differences(const GameState& e, const GameState& f)
{
    std::ostringstream out;
    Compare(out, "ball", Show(e.ball), Show(f.ball));
    Compare(out, "dirX", e.dirX, f.dirX);
    Compare(out, "dirY", e.dirY, f.dirY);
    Compare(out, "paddle", Show(e.paddle), Show(f.paddle));
    Compare(out, "posBarra", e.posBarra, f.posBarra);
    Compare(out, "client width", e.clientWidth, f.clientWidth);
    Compare(out, "client height", e.clientHeight, f.clientHeight);
    Compare(out, "golpes", e.golpes, f.golpes);
    Compare(out, "vidas", e.vidas, f.vidas);
    Compare(out, "interval", e.interval, f.interval);
    Compare(out, "running", e.running, f.running);
    Compare(out, "score text", e.score.toStdString(), f.score.toStdString());
    Compare(out, "lives text", e.lives.toStdString(), f.lives.toStdString());
    Compare(out, "speed text", e.speed.toStdString(), f.speed.toStdString());
    return out.str();
}

// In the rules' order; each test sees what the earlier ones changed.
TickOutcome AfterTick(const GameState& before)
{
    TickOutcome outcome{before, {}};
    GameState& n = outcome.state;
    QRect& ball = n.ball;
    if (ball.x() <= kEdge)
        n.dirX = 1;
    if (ball.y() <= kEdge)
        n.dirY = 1;
    if (ball.x() + ball.width() >= n.clientWidth - kRightMargin)
        n.dirX = -1;
    if (ball.y() + ball.height() > n.clientHeight)
        LoseBall(n, outcome);
    const QRect& paddle = n.paddle;
    if (ball.x() + ball.width() >= paddle.x() && ball.x() <= paddle.x() + paddle.width()
        && ball.y() + ball.height() >= paddle.y())
        ScoreHit(n, outcome);
    ball.translate(n.dirX * kStep, n.dirY * kStep);
    return outcome;
}

GameState AfterKey(const GameState& before, char32_t key)
{
    GameState n = before;
    if (key == U'g') {
        n.posBarra = std::max(before.posBarra - kPaddleStep, kEdge);
        n.paddle.moveLeft(n.posBarra);
    } else if (key == U'h') {
        n.posBarra = std::min(before.posBarra + kPaddleStep, n.clientWidth - n.paddle.width());
        n.paddle.moveLeft(n.posBarra);
    }
    return n;
}

GameState AfterNewGame(const GameState& before)
{
    GameState n = before;
    n.golpes = 0;
    n.vidas = kLives;
    n.score = Text("Puntos=", 0);
    n.lives = Text("Vidas=", kLives);
    n.running = true;
    return n;
}

GameState AfterResize(const GameState& before, const GameState& now)
{
    GameState n = before;
    n.clientWidth = now.clientWidth;
    n.clientHeight = now.clientHeight;
    // An unchanged size must leave the paddle where the keys put it, not centre it again.
    if (n.clientWidth == before.clientWidth && n.clientHeight == before.clientHeight)
        return n;
    n.paddle.moveTop(n.clientHeight - n.paddle.height());
    // At 615 wide, a 153-wide paddle lands at 231. posBarra keeps its old value, so the next key
    // moves on from there.
    n.paddle.moveLeft((n.clientWidth - n.paddle.width()) / 2);
    return n;
}

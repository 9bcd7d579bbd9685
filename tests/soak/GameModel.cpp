// SPDX-License-Identifier: MIT
#include "GameModel.h"

#include "frm_quelvaro.h"

#include <algorithm>
#include <sstream>

namespace {

// Works out on plain copies what a tick, a key, a new game or a resize must make of the game. Read
// takes a snapshot of the window and the game's variables, and each After function copies the
// snapshot from before the action and changes just what the rules touch. Fields left alone are
// therefore checked too when Differences sets the result against a fresh snapshot.
constexpr int kStep = 20;
constexpr int kPaddleStep = 40;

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
    // AfterTick still moves the ball after this, so it ends the tick at y -19, and the next tick's
    // top test sends it down.
    n.ball.moveTop(1);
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
    if (n.golpes % 50 == 0)
        outcome.cues.push_back("50puntos.wav");
    if (n.golpes % 3 == 0)
        n.paddle.setWidth(n.paddle.width() - 10);
    // From 153 wide the paddle reaches 93 at hit 18; hit 21 makes it 83, which is put back to 90.
    // Speed starts to change only from then on: hit 25 takes the interval from 100 to 95 and shows
    // 15.
    if (n.paddle.width() <= 90) {
        n.paddle.setWidth(90);
        if (n.golpes % 5 == 0) {
            n.interval = n.interval - 5 <= 30 ? 30 : n.interval - 5;
            n.speed = Text("Velocidad=[", 110 - static_cast<int>(n.interval), "]");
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
    if (ball.x() <= 1)
        n.dirX = 1;
    if (ball.y() <= 1)
        n.dirY = 1;
    // With a client width of 615, a 50-wide ball turns left from x 545 on. In a window so narrow
    // that both side tests hold, this later one wins.
    if (ball.x() + ball.width() >= n.clientWidth - kStep)
        n.dirX = -1;
    if (ball.y() + ball.height() > n.clientHeight)
        LoseBall(n, outcome);
    const QRect& paddle = n.paddle;
    // A ball lost just above is already at y 1, so with the paddle at 392 it cannot also score: 1
    // + 50 is short of it.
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
        // Counts from posBarra, not from the paddle's place, and the two can differ after a
        // resize. From 30, the step gives -10 and is held at 1.
        n.posBarra = std::max(before.posBarra - kPaddleStep, 1);
        n.paddle.moveLeft(n.posBarra);
    } else if (key == U'h') {
        n.posBarra = std::min(before.posBarra + kPaddleStep, n.clientWidth - n.paddle.width());
        n.paddle.moveLeft(n.posBarra);
    }
    return n;
}

GameState AfterNewGame(const GameState& before)
{
    // Ball, directions, paddle and speed carry over from the last game.
    GameState n = before;
    n.golpes = 0;
    n.vidas = 3;
    n.score = QStringLiteral("Puntos=0");
    n.lives = QStringLiteral("Vidas=3");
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

// SPDX-License-Identifier: MIT
// The game played at its fastest pace, for as long as the benchmark lets it
// run: the windows are made as quelvo makes them, the timer is put at 30 ms
// and a game is started. Before each tick that checks for a hit, the paddle
// is placed under the ball if it is not there already, as a good player
// would, once per fall of the ball; so the ball never falls and every bounce
// off the paddle scores and cues its sound. On SIGTERM it prints its timer's
// pace. Run it beside the game's three sounds.
#include "Pace.h"
#include "QuitOnTerm.h"
#include "TApplication.h"
#include "acercade.h"
#include "frm_quelvaro.h"
#include "instrucciones.h"

#include <QApplication>
#include <algorithm>

namespace {

constexpr int kIntervalMs = 30;

void KeepPaddleUnderBall()
{
    const TImage& ball = *form1->Imgpelota;
    TImage& paddle = *form1->imgbarra;
    const bool checksHit = ball.Top() + ball.Height() >= paddle.Top();
    const bool under = ball.Left() + ball.Width() >= paddle.Left() && ball.Left() <= paddle.Left() + paddle.Width();
    if (!checksHit || under)
        return;
    const int centred = ball.Left() + (ball.Width() - paddle.Width()) / 2;
    paddle.SetLeft(std::clamp(centred, 1, form1->ClientWidth() - paddle.Width()));
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication qt(argc, argv);
    bench::QuitOnTerm();
    Application->Initialize();
    Application->CreateForm(form1);
    Application->CreateForm(instrucc);
    Application->CreateForm(sobre);

    bench::Pace pace(kIntervalMs);
    form1->Timer1->OnTimer = [&pace](TObject* sender) {
        pace.Tick();
        KeepPaddleUnderBall();
        form1->Timer1Timer(sender);
    };
    form1->Timer1->SetInterval(kIntervalMs);
    form1->smnuNuevoClick(form1);
    Application->Run();
    pace.Print();
    Application->DestroyForms();
    return 0;
}

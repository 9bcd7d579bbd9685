// SPDX-License-Identifier: MIT
// The floor the game is measured against: the least a Qt 6 program with the
// game's look can do. A main window with a menu bar of three menus, a 615 by
// 417 playfield painting its background and two pictures, three labels;
// "g" and "h" move the paddle 40 pixels, as the game's keys do.
//   bench_floor          stands still, as the game does before a game
//   bench_floor --move   moves the 50 by 50 picture 20 pixels every 30 ms,
//                        repainting only the two rectangles it leaves and
//                        enters; on SIGTERM it prints its timer's pace
#include "Pace.h"
#include "QuitOnTerm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstring>

namespace {

constexpr int kIntervalMs = 30;
constexpr int kStep = 20;
constexpr int kPaddleStep = 40;

class Playfield : public QWidget {
public:
    Playfield() : ball_(QStringLiteral(":/art/ball.png")), paddle_(QStringLiteral(":/art/paddle.png"))
    {
        setFixedSize(615, 417);
        setFocusPolicy(Qt::StrongFocus);
        ball_ = ball_.scaled(50, 50);
        paddle_ = paddle_.scaled(153, 25);
        const char* texts[] = {"Vidas=3", "Velocidad=[10]", "Puntos=0"};
        const int lefts[] = {0, 104, 560};
        for (int i = 0; i < 3; ++i)
            (new QLabel(QString::fromLatin1(texts[i]), this))->move(lefts[i], 0);
    }

    // Moves the ball one step, bouncing at the edges.
    void Step()
    {
        const QRect old = ballRect_;
        if (ballRect_.left() <= 0 || ballRect_.right() + kStep >= width())
            dx_ = ballRect_.left() <= 0 ? kStep : -kStep;
        if (ballRect_.top() <= 0 || ballRect_.bottom() + kStep >= height())
            dy_ = ballRect_.top() <= 0 ? kStep : -kStep;
        ballRect_.translate(dx_, dy_);
        update(old);
        update(ballRect_);
        pace_.Tick();
    }

    const bench::Pace& Pace() const { return pace_; }

protected:
    // The paddle moves as the game's does: one step a key, within the field,
    // repainting the rectangles it leaves and enters.
    void keyPressEvent(QKeyEvent* event) override
    {
        const int step = event->text() == QLatin1String("g") ? -kPaddleStep
            : event->text() == QLatin1String("h")            ? kPaddleStep
                                                             : 0;
        if (step == 0) {
            QWidget::keyPressEvent(event);
            return;
        }
        const QRect old = paddleRect_;
        paddleRect_.moveLeft(std::clamp(paddleRect_.left() + step, 0, width() - paddleRect_.width()));
        update(old);
        update(paddleRect_);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
        painter.drawPixmap(ballRect_.topLeft(), ball_);
        painter.drawPixmap(paddleRect_.topLeft(), paddle_);
    }

private:
    QPixmap ball_;
    QPixmap paddle_;
    QRect ballRect_{280, 24, 50, 50};
    QRect paddleRect_{231, 392, 153, 25};
    int dx_ = kStep;
    int dy_ = kStep;
    bench::Pace pace_{kIntervalMs};
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication qt(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    for (const char* title : {"&Juego", "&Instrucciones", "&A Cerca de"})
        window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("&Nuevo"));
    auto* field = new Playfield;
    window.setCentralWidget(field);
    field->setFocus();
    window.move(215, 136);
    window.show();

    QTimer timer;
    if (argc > 1 && std::strcmp(argv[1], "--move") == 0) {
        bench::QuitOnTerm();
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, field, &Playfield::Step);
        timer.start(kIntervalMs);
    }
    const int result = QApplication::exec();
    field->Pace().Print();
    return result;
}

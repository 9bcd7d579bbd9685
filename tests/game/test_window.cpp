// SPDX-License-Identifier: MIT
// The main window as laid out and as drawn.
#include "GameFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

using namespace frm_quelvaro;

namespace {

TEST(MainWindowLayout, BeforeTheFirstShowing)
{
    RecordingMediaService recorder;
    Application->CreateForm(form1);
    EXPECT_EQ(form1->Width(), 623);
    EXPECT_EQ(form1->Height(), 463);
    EXPECT_EQ(form1->ClientWidth(), 615);
    EXPECT_EQ(form1->ClientHeight(), 417);
    EXPECT_EQ(form1->pos(), QPoint(215, 136));
    // The creation handler ran, and no tick can come before a new game.
    EXPECT_FALSE(form1->Timer1->Enabled());
    EXPECT_GE(iniX, 0);
    EXPECT_LE(iniX, 572);
    EXPECT_GE(iniY, 0);
    EXPECT_LE(iniY, 230);
    EXPECT_EQ(form1->Imgpelota->BoundsRect(), QRect(iniX, iniY, 50, 50));
    EXPECT_TRUE(dirX == 1 || dirX == -1);
    EXPECT_TRUE(dirY == 1 || dirY == -1);
    EXPECT_EQ(golpes, 0);
    EXPECT_EQ(vidas, 3);
    EXPECT_EQ(form1->Label2->Caption(), QStringLiteral("Vidas=3"));
    EXPECT_TRUE(recorder.log.empty());
    Application->DestroyForms();
}

TEST_F(GameTest, LaidOutAsDesigned)
{
    EXPECT_TRUE(form1->windowTitle().startsWith(QStringLiteral("Tarquel  Ver 1.0      ")));
    EXPECT_GT(form1->windowTitle().size(), 22);
    EXPECT_FALSE(form1->windowIcon().isNull());
    EXPECT_EQ(form1->font().pixelSize(), 11);
    EXPECT_EQ(form1->Label1->Font().pixelSize(), 13);
    EXPECT_EQ(form1->Label3->Font().pixelSize(), 11);
    EXPECT_EQ(form1->Color(), form1->palette().color(QPalette::Button));
    EXPECT_EQ(form1->Timer1->Interval(), 100u);
    EXPECT_EQ(form1->imgbarra->BoundsRect(), QRect(231, 392, 153, 25));
    EXPECT_EQ(form1->Label1->Caption(), QStringLiteral("Puntos=0"));
    EXPECT_EQ(form1->Label3->Caption(), QStringLiteral("Velocidad=[10]"));
    EXPECT_EQ(form1->Label3->BoundsRect().topLeft(), QPoint(104, 0));
    // The score fits between its place and the right edge, as designed.
    EXPECT_LE(form1->Label1->BoundsRect().right(), form1->ClientWidth() - 1);
    EXPECT_EQ(form1->Label2->BoundsRect().topLeft(), QPoint(0, 0));
    // The window itself holds the focus, so "g" and "h" always reach it.
    EXPECT_EQ(form1->focusWidget(), form1);
}

TEST_F(GameTest, MenuTree)
{
    struct Entry {
        QString text;
        QStringList submenu;
    };
    const Entry expected[] = {
        {QStringLiteral("&Juego"), {QStringLiteral("&Nuevo"), QStringLiteral("&Salir")}},
        {QStringLiteral("&Instrucciones"), {}},
        {QStringLiteral("&A Cerca de"), {}},
    };
    const QList<QAction*> bar = form1->MainMenu1->Bar()->actions();
    ASSERT_EQ(bar.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].text.toStdString());
        EXPECT_EQ(bar[i]->text(), expected[i].text);
        EXPECT_TRUE(bar[i]->shortcut().isEmpty());
        QStringList items;
        if (QMenu* menu = bar[i]->menu()) {
            for (const QAction* item : menu->actions()) {
                items << item->text();
                EXPECT_TRUE(item->shortcut().isEmpty());
            }
        }
        EXPECT_EQ(items, expected[i].submenu);
    }
}

TEST_F(GameTest, NuevoFromTheMenuStartsTheGame)
{
    form1->smnuNuevo->Action()->trigger();
    EXPECT_TRUE(form1->Timer1->Enabled());
    EXPECT_EQ(form1->Label2->Caption(), QStringLiteral("Vidas=3"));
}

class PaintTest : public GameTest {
protected:
    QRgb At(int x, int y)
    {
        const QImage grab = form1->grab().toImage();
        const QPoint origin = form1->ClientOrigin();
        return grab.pixel(x + origin.x(), y + origin.y());
    }
    QRgb Ground() { return form1->Color().rgb(); }
};

TEST_F(PaintTest, WhiteIsKeyedOutAndLaterControlsPaintOver)
{
    // The ball's white corner shows the ground; its middle is blue.
    PlaceBall(200, 150, 1, 1);
    EXPECT_EQ(At(200, 150), Ground());
    const QRgb middle = At(225, 175);
    EXPECT_GT(qBlue(middle), qRed(middle) + 60);

    // The paddle's rod is drawn over the ball.
    const int rodX = form1->imgbarra->Left() + 76;
    const int rodY = form1->imgbarra->Top() + 11;
    const QRgb rod = At(rodX, rodY);
    EXPECT_GT(qGreen(rod), qBlue(rod));
    PlaceBall(rodX - 25, rodY - 25, 1, 1);
    EXPECT_EQ(At(rodX, rodY), rod);

    // A label's rectangle hides the ball behind it: a bare pixel of the
    // label stays the ground with the ball under it.
    const QRect label = form1->Label3->BoundsRect();
    PlaceBall(-100, 300, 1, 1);
    QPoint bare(-1, -1);
    for (int x = label.left(); x <= label.right() && bare.x() < 0; ++x)
        if (At(x, label.bottom()) == Ground())
            bare = QPoint(x, label.bottom());
    ASSERT_GE(bare.x(), 0);
    PlaceBall(bare.x() - 25, bare.y() - 25, 1, 1);
    EXPECT_EQ(At(bare.x(), bare.y()), Ground());
    EXPECT_NE(At(bare.x(), label.bottom() + 3), Ground());
}

}  // namespace

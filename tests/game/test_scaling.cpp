// SPDX-License-Identifier: MIT
// The game on a scaled display: CTest runs this program once for each of
// QT_SCALE_FACTOR=1, 1.25, 1.5 and 2. The rules count in layout pixels at
// every scale, and the pictures are drawn with their own colours only: at a
// whole factor each layout pixel becomes a square of device pixels.
#include "GameFixture.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <cmath>
#include <cstdlib>

using namespace frm_quelvaro;

namespace {

double ScaleFactor()
{
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    return factor ? std::atof(factor) : 1.0;
}

// The control drawn by itself at layout size, over the window's ground.
QImage AtLayoutSize(const TGraphicControl& control)
{
    QImage image(control.BoundsRect().size(), QImage::Format_RGB32);
    image.fill(form1->Color());
    QPainter painter(&image);
    painter.translate(-control.BoundsRect().topLeft());
    control.Paint(painter);
    return image;
}

// The control as the window shows it, in device pixels.
QImage OnScreen(const TGraphicControl& control)
{
    const QRect rect = control.BoundsRect().translated(form1->ClientOrigin());
    return form1->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
}

// The picture's colours but the one keyed out, and the window's ground.
QSet<QRgb> AllowedColours(const QString& picture)
{
    const QImage image = QImage(picture).convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours{form1->Color().rgb()};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    colours.remove(image.pixel(0, image.height() - 1));
    return colours;
}

int CountDifferences(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            different += a.pixel(x, y) == b.pixel(x, y) ? 0 : 1;
    return different;
}

int CountForeignPixels(const QImage& image, const QSet<QRgb>& allowed)
{
    int foreign = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            foreign += allowed.contains(image.pixel(x, y)) ? 0 : 1;
    return foreign;
}

class ScaledGame : public GameTest { };

TEST_F(ScaledGame, TheDisplayScaleIsInEffect)
{
    EXPECT_DOUBLE_EQ(form1->devicePixelRatioF(), ScaleFactor());
}

TEST_F(ScaledGame, TheRulesCountInLayoutPixels)
{
    EXPECT_EQ(form1->ClientWidth(), 615);
    EXPECT_EQ(form1->ClientHeight(), 417);
    EXPECT_EQ(form1->imgbarra->BoundsRect(), QRect(231, 392, 153, 25));
    QTest::keyClick(form1, Qt::Key_H);
    EXPECT_EQ(form1->imgbarra->Left(), 271);
    PlaceBall(100, 100, 1, 1);
    Tick();
    EXPECT_EQ(form1->Imgpelota->BoundsRect(), QRect(120, 120, 50, 50));
}

TEST_F(ScaledGame, PicturesKeepTheirOwnColours)
{
    struct Case {
        const char* name;
        const TImage* image;
        const char* picture;
    };
    // The ball stands alone, away from the labels and the paddle.
    PlaceBall(281, 151, 1, 1);
    for (const Case& c : {Case{"ball", form1->Imgpelota.get(), ":/art/ball.png"},
             Case{"paddle", form1->imgbarra.get(), ":/art/paddle.png"}}) {
        SCOPED_TRACE(c.name);
        const QImage shown = OnScreen(*c.image);
        EXPECT_EQ(shown.size(), (QSizeF(c.image->BoundsRect().size()) * ScaleFactor()).toSize());
        EXPECT_EQ(CountForeignPixels(shown, AllowedColours(QString::fromLatin1(c.picture))), 0);
    }
}

TEST_F(ScaledGame, AtAWholeFactorEachLayoutPixelBecomesASquare)
{
    const double factor = ScaleFactor();
    const int whole = static_cast<int>(std::lround(factor));
    if (factor != whole)
        GTEST_SKIP() << "the scale " << factor << " is not a whole number";
    PlaceBall(281, 151, 1, 1);
    for (const TImage* image : {form1->Imgpelota.get(), form1->imgbarra.get()}) {
        const QImage layout = AtLayoutSize(*image);
        const QImage expected = layout.scaled(layout.size() * whole, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        EXPECT_EQ(CountDifferences(OnScreen(*image), expected), 0);
    }
}

}  // namespace

// SPDX-License-Identifier: MIT
// Draws Tarquel's pictures (the ball, the paddle and the window icon) and the
// application icon at every size, and writes them as PNG files, with the
// application icon's scalable SVG, into the folder named on the command line.
// Every pixel is computed directly, so the output is the same on every run.
#include "app_icon.h"
#include "shading.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using namespace art;

// ---------------------------------------------------------------- ball

constexpr int kBallWidth = 58;
constexpr int kBallHeight = 55;
// The sphere spans columns 4..53 and rows 3..52.
constexpr double kBallCx = 29.0;
constexpr double kBallCy = 28.0;
constexpr double kBallRadius = 25.0;

// Eight by eight samples per pixel let the outline fade into the white
// ground over about one pixel; a pixel the sphere misses stays pure white.
QImage drawBall()
{
    constexpr int kSamples = 8;
    QImage img(kBallWidth, kBallHeight, QImage::Format_RGB888);
    for (int y = 0; y < kBallHeight; ++y) {
        for (int x = 0; x < kBallWidth; ++x) {
            Rgb sum{0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double nx = (x + (sx + 0.5) / kSamples - kBallCx) / kBallRadius;
                    const double ny = (y + (sy + 0.5) / kSamples - kBallCy) / kBallRadius;
                    const Rgb c = nx * nx + ny * ny < 1 ? ballSurface(nx, ny) : kWhite;
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            }
            constexpr double kCount = kSamples * kSamples;
            img.setPixel(x, y, toQRgb({sum.r / kCount, sum.g / kCount, sum.b / kCount}));
        }
    }
    return img;
}

// -------------------------------------------------------------- paddle

constexpr int kPaddleWidth = 186;
constexpr int kPaddleHeight = 23;
constexpr int kRodTop = 7;
constexpr int kLeftPost = 16;    // and 17
constexpr int kRightPost = 167;  // and 168

// A 15x13 oval with hard edges: the paddle is drawn over a grey window,
// where a blended fringe would show as a pale halo.
void drawKnob(QImage& img, int left)
{
    constexpr int kTop = 5, kWidth = 15, kHeight = 13;
    const double cx = left + kWidth / 2.0;
    const double cy = kTop + kHeight / 2.0;
    for (int y = kTop; y < kTop + kHeight; ++y) {
        for (int x = left; x < left + kWidth; ++x) {
            const double u = (x + 0.5 - cx) / (kWidth / 2.0);
            const double v = (y + 0.5 - cy) / (kHeight / 2.0);
            if (u * u + v * v < 1)
                img.setPixel(x, y, toQRgb(knobSurface(u, v)));
        }
    }
}

QImage drawPaddle()
{
    QImage img(kPaddleWidth, kPaddleHeight, QImage::Format_RGB888);
    img.fill(Qt::white);
    for (int row = 0; row < 8; ++row)
        for (int x = kLeftPost + 2; x < kRightPost; ++x)
            img.setPixel(x, kRodTop + row, kRodRows[row]);
    for (int x = kLeftPost + 2; x < kRightPost; ++x)
        img.setPixel(x, 1, qRgb(0, 0, 0xFF));
    for (int y = 0; y < kPaddleHeight; ++y) {
        for (int x : {kLeftPost, kLeftPost + 1, kRightPost, kRightPost + 1})
            img.setPixel(x, y, toQRgb(postColour(y)));
    }
    drawKnob(img, 1);
    drawKnob(img, kRightPost + 2);
    return img;
}

// ---------------------------------------------------------------- icon

// The standard 16-colour palette, in its usual order.
enum Vga {
    Black,
    Maroon,
    Green,
    Olive,
    Navy,
    Purple,
    Teal,
    Silver,
    Grey,
    Red,
    Lime,
    Yellow,
    Blue,
    Fuchsia,
    Aqua,
    White
};

const QList<QRgb> kVgaPalette
    = {qRgb(0, 0, 0), qRgb(0x80, 0, 0), qRgb(0, 0x80, 0), qRgb(0x80, 0x80, 0), qRgb(0, 0, 0x80), qRgb(0x80, 0, 0x80),
        qRgb(0, 0x80, 0x80), qRgb(0xC0, 0xC0, 0xC0), qRgb(0x80, 0x80, 0x80), qRgb(0xFF, 0, 0), qRgb(0, 0xFF, 0),
        qRgb(0xFF, 0xFF, 0), qRgb(0, 0, 0xFF), qRgb(0xFF, 0, 0xFF), qRgb(0, 0xFF, 0xFF), qRgb(0xFF, 0xFF, 0xFF)};

constexpr int kIconSize = 32;

// An oval tilted by 45 degrees, so that it lies along the ball's rim.
struct Oval {
    double cx, cy, along, across;

    bool contains(int x, int y) const
    {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        const double a = (dx - dy) / std::sqrt(2.0) / along;
        const double b = (dx + dy) / std::sqrt(2.0) / across;
        return a * a + b * b < 1;
    }
};

// Share of the pixel covered by the ball, from 4x4 samples.
double iconCoverage(int x, int y)
{
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
            const double dx = x + (sx + 0.5) / 4 - kIconSize / 2.0;
            const double dy = y + (sy + 0.5) / 4 - kIconSize / 2.0;
            inside += dx * dx + dy * dy < 16.0 * 16.0;
        }
    }
    return inside / 16.0;
}

// Sixteen colours leave no room for blending: the outline steps from navy
// through grey and silver to the white corners.
Vga iconOutline(double coverage)
{
    if (coverage > 0.8)
        return Navy;
    if (coverage > 0.45)
        return Grey;
    return coverage > 0.1 ? Silver : White;
}

Vga iconPixel(int x, int y)
{
    const Oval glow{10.8, 10.0, 7.6, 5.0};
    const Oval gloss{9.7, 9.2, 4.8, 2.5};
    const Oval secondGloss{26.3, 8.2, 2.4, 1.2};
    const Vga outline = iconOutline(iconCoverage(x, y));
    if (outline != Navy)
        return outline;
    if (gloss.contains(x, y)) {
        const bool edge = !gloss.contains(x - 1, y) || !gloss.contains(x + 1, y) || !gloss.contains(x, y - 1)
            || !gloss.contains(x, y + 1);
        return edge ? Grey : Silver;
    }
    return glow.contains(x, y) || secondGloss.contains(x, y) ? Blue : Navy;
}

QImage drawIcon()
{
    QImage img(kIconSize, kIconSize, QImage::Format_Indexed8);
    img.setColorTable(kVgaPalette);
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x)
            img.setPixel(x, y, iconPixel(x, y));
    return img;
}

bool save(const QImage& img, const QDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    if (img.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "make_artwork: cannot write %s\n", qPrintable(path));
    return false;
}

bool saveText(const QByteArray& text, const QDir& dir, const QString& name)
{
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size())
        return true;
    std::fprintf(stderr, "make_artwork: cannot write %s\n", qPrintable(file.fileName()));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_artwork OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(".")) {
        std::fprintf(stderr, "make_artwork: cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = save(drawBall(), dir, "ball.png");
    ok = save(drawPaddle(), dir, "paddle.png") && ok;
    ok = save(drawIcon(), dir, "icon.png") && ok;
    for (int size : appIconSizes())
        ok = save(drawAppIcon(size), dir, QString("app-icon-%1.png").arg(size)) && ok;
    ok = saveText(appIconSvg(), dir, "app-icon.svg") && ok;
    return ok ? 0 : 1;
}

// SPDX-License-Identifier: MIT
// Each size has a layout of its own, in whole pixels, so that the paddle's
// rows and posts and the gap under the ball fall on the pixel grid: scaled
// down from one drawing, a 16-pixel icon would be a blur. The shading is the
// game's own (shading.h).
#include "app_icon.h"

#include "shading.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace art {

namespace {

// The paddle lies along the bottom, the ball above it with a clear gap; both
// keep off the edges, which stay transparent.
struct Layout {
    int size;
    double ballLeft, ballTop, ballDiameter;
    int paddleLeft, paddleRight;  // the knobs' outer edges
    int rodTop, rodRows;
    int knobWidth, knobHeight;  // centred on the rod
    int postWidth;              // 0: too small to show
    int postTop, postBottom;
    int lineRows;  // the blue line joining the post tops, a row below them
};

// 64 pixels is the drawing; 128 and up are it enlarged, pixel for pixel
// on the same grid. Below it, fewer rows and no posts or line where they
// would only smudge.
constexpr Layout kDrawing64{64, 14, 4, 36, 2, 62, 48, 6, 11, 10, 2, 43, 59, 1};
constexpr Layout kLayouts[] = {
    {16, 4, 1, 9, 1, 15, 12, 2, 3, 4, 0, 0, 0, 0},
    {24, 6, 1, 13, 1, 23, 17, 3, 4, 5, 1, 15, 22, 0},
    {32, 8, 2, 17, 1, 31, 23, 4, 5, 6, 1, 20, 30, 1},
    {48, 11, 3, 27, 2, 46, 36, 5, 8, 7, 1, 32, 44, 1},
    kDrawing64,
};

Layout enlarged(const Layout& l, int factor)
{
    return {l.size * factor, l.ballLeft * factor, l.ballTop * factor, l.ballDiameter * factor, l.paddleLeft * factor,
        l.paddleRight * factor, l.rodTop * factor, l.rodRows * factor, l.knobWidth * factor, l.knobHeight * factor,
        l.postWidth * factor, l.postTop * factor, l.postBottom * factor, l.lineRows * factor};
}

std::optional<Layout> layoutFor(int size)
{
    for (const Layout& l : kLayouts)
        if (l.size == size)
            return l;
    if (size > 64 && size % 64 == 0)
        return enlarged(kDrawing64, size / 64);
    return std::nullopt;
}

// The rod's colour a share t of the way down it: the game's eight rows,
// blended where the rod has more or fewer.
Rgb rodColour(double t)
{
    const double at = std::clamp(t * kRodRowCount - 0.5, 0.0, kRodRowCount - 1.0);
    const int row = std::min(int(at), kRodRowCount - 2);
    const auto rgb = [](QRgb c) { return Rgb{double(qRed(c)), double(qGreen(c)), double(qBlue(c))}; };
    return mix(rgb(kRodRows[row]), rgb(kRodRows[row + 1]), at - row);
}

struct Rect {
    double left, top, right, bottom;

    bool contains(double x, double y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// What one layout puts where, in pixels.
struct Shapes {
    explicit Shapes(const Layout& l)
        : ballCx(l.ballLeft + l.ballDiameter / 2),
          ballCy(l.ballTop + l.ballDiameter / 2),
          ballR(l.ballDiameter / 2),
          rodCentre(l.rodTop + l.rodRows / 2.0),
          leftKnob{double(l.paddleLeft), rodCentre - l.knobHeight / 2.0, double(l.paddleLeft + l.knobWidth),
              rodCentre + l.knobHeight / 2.0},
          rightKnob{double(l.paddleRight - l.knobWidth), leftKnob.top, double(l.paddleRight), leftKnob.bottom},
          leftPost{leftKnob.right, double(l.postTop), leftKnob.right + l.postWidth, double(l.postBottom)},
          rightPost{rightKnob.left - l.postWidth, leftPost.top, rightKnob.left, leftPost.bottom},
          rod{leftPost.right, double(l.rodTop), rightPost.left, double(l.rodTop + l.rodRows)},
          line{rod.left, double(l.postTop + l.lineRows), rod.right, double(l.postTop + 2 * l.lineRows)}
    {
    }

    // The colour at (x, y), or nothing there.
    std::optional<Rgb> at(double x, double y) const
    {
        const double nx = (x - ballCx) / ballR, ny = (y - ballCy) / ballR;
        if (nx * nx + ny * ny < 1)
            return ballSurface(nx, ny);
        for (const Rect& knob : {leftKnob, rightKnob}) {
            const double u = (2 * x - knob.left - knob.right) / (knob.right - knob.left);
            const double v = (2 * y - knob.top - knob.bottom) / (knob.bottom - knob.top);
            if (u * u + v * v < 1)
                return knobSurface(u, v);
        }
        for (const Rect& post : {leftPost, rightPost})
            if (post.contains(x, y))
                return postColour((y - post.top) * 23 / (post.bottom - post.top));
        if (line.contains(x, y))
            return Rgb{0, 0, 0xFF};
        if (rod.contains(x, y))
            return rodColour((y - rod.top) / (rod.bottom - rod.top));
        return std::nullopt;
    }

    double ballCx, ballCy, ballR, rodCentre;
    Rect leftKnob, rightKnob, leftPost, rightPost, rod, line;
};

}  // namespace

std::vector<int> appIconSizes()
{
    return {16, 24, 32, 48, 64, 128, 256, 512};
}

// Eight by eight samples a pixel: a pixel's alpha is the share of them that
// meet a shape, its colour their mean, unblended with any ground.
QImage drawAppIcon(int size)
{
    const std::optional<Layout> layout = layoutFor(size);
    if (!layout)
        return {};
    const Shapes shapes(*layout);
    constexpr int kSamples = 8;
    QImage img(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgb sum{0, 0, 0};
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const auto c = shapes.at(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
                    if (!c)
                        continue;
                    sum = {sum.r + c->r, sum.g + c->g, sum.b + c->b};
                    ++hits;
                }
            }
            if (hits == 0) {
                img.setPixel(x, y, qRgba(0, 0, 0, 0));
                continue;
            }
            const QRgb c = toQRgb({sum.r / hits, sum.g / hits, sum.b / hits});
            img.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), int(std::lround(255.0 * hits / 64))));
        }
    }
    return img;
}

namespace {

// A length or an offset, to a thousandth, without trailing zeros.
QByteArray number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    QByteArray n(text);
    while (n.contains('.') && (n.endsWith('0') || n.endsWith('.')))
        n.chop(1);
    return n;
}

QByteArray hex(Rgb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", unsigned(toQRgb(c) & 0xFFFFFF));
    return text;
}

QByteArray stop(double offset, Rgb c)
{
    return "      <stop offset=\"" + number(offset) + "\" stop-color=\"" + hex(c) + "\"/>\n";
}

// A radial gradient over a disc (the ball's or a knob's, as its bounding
// box), focused on its gloss. SVG gives every ray from the focus to the rim
// the same colours; each stop is the mean of the surface's colours at its
// share of the way along rays all round, each weighed by the area its wedge
// covers, so that the disc keeps its brightness.
QByteArray discGradient(const char* id, DiscPoint gloss, Rgb (*surface)(double, double))
{
    constexpr int kStops = 12, kRays = 64;
    QByteArray svg = QByteArray("    <radialGradient id=\"") + id + "\" fx=\"" + number((gloss.x + 1) / 2) + "\" fy=\""
        + number((gloss.y + 1) / 2) + "\">\n";
    for (int i = 0; i <= kStops; ++i) {
        const double t = double(i) / kStops;
        Rgb sum{0, 0, 0};
        double weights = 0;
        for (int ray = 0; ray < kRays; ++ray) {
            const double angle = 2 * M_PI * ray / kRays;
            const double dx = std::cos(angle), dy = std::sin(angle);
            const double along = gloss.x * dx + gloss.y * dy;
            const double toRim = -along + std::sqrt(along * along - gloss.x * gloss.x - gloss.y * gloss.y + 1);
            const Rgb c = surface(gloss.x + 0.999 * t * toRim * dx, gloss.y + 0.999 * t * toRim * dy);
            const double weight = toRim * toRim;
            sum = {sum.r + weight * c.r, sum.g + weight * c.g, sum.b + weight * c.b};
            weights += weight;
        }
        svg += stop(t, {sum.r / weights, sum.g / weights, sum.b / weights});
    }
    return svg + "    </radialGradient>\n";
}

QByteArray rodGradient()
{
    QByteArray svg = "    <linearGradient id=\"rod\" x2=\"0\" y2=\"1\">\n";
    for (int row = 0; row < kRodRowCount; ++row)
        svg += stop((row + 0.5) / kRodRowCount, rodColour((row + 0.5) / kRodRowCount));
    return svg + "    </linearGradient>\n";
}

QByteArray postGradient()
{
    constexpr double kLitRows = 9, kRows = 23;
    return "    <linearGradient id=\"post\" x2=\"0\" y2=\"1\">\n" + stop(0, postColour(0))
        + stop(kLitRows / kRows, postColour(kLitRows)) + "    </linearGradient>\n";
}

QByteArray rect(const Rect& r, const char* fill)
{
    return "  <rect x=\"" + number(r.left) + "\" y=\"" + number(r.top) + "\" width=\"" + number(r.right - r.left)
        + "\" height=\"" + number(r.bottom - r.top) + "\" fill=\"" + fill + "\"/>\n";
}

QByteArray ellipse(const Rect& r, const char* fill)
{
    return "  <ellipse cx=\"" + number((r.left + r.right) / 2) + "\" cy=\"" + number((r.top + r.bottom) / 2)
        + "\" rx=\"" + number((r.right - r.left) / 2) + "\" ry=\"" + number((r.bottom - r.top) / 2) + "\" fill=\""
        + fill + "\"/>\n";
}

}  // namespace

QByteArray appIconSvg()
{
    const Shapes s(kDrawing64);
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
                     "  <defs>\n";
    svg += discGradient("ball", ballGloss(), ballSurface) + discGradient("knob", knobGloss(), knobSurface);
    svg += rodGradient() + postGradient() + "  </defs>\n";
    svg += "  <circle cx=\"" + number(s.ballCx) + "\" cy=\"" + number(s.ballCy) + "\" r=\"" + number(s.ballR)
        + "\" fill=\"url(#ball)\"/>\n";
    svg += rect(s.rod, "url(#rod)") + rect(s.line, "#0000ff");
    svg += rect(s.leftPost, "url(#post)") + rect(s.rightPost, "url(#post)");
    svg += ellipse(s.leftKnob, "url(#knob)") + ellipse(s.rightKnob, "url(#knob)");
    return svg + "</svg>\n";
}

}  // namespace art

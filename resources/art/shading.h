// SPDX-License-Identifier: MIT
// The colours and the lighting that the game's pictures and the application
// icon share, so that the icon's ball and paddle are the game's.
#pragma once

#include <QRgb>

namespace art {

struct Rgb {
    double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t);
QRgb toQRgb(Rgb c);
double smoothstep(double edge0, double edge1, double x);

const Rgb kWhite{255, 255, 255};
const Rgb kPurple{0x99, 0x00, 0xFF};

// A point on the unit disc of a ball or a knob, +y pointing down.
struct DiscPoint {
    double x, y;
};

// Colour of the ball's surface at (nx, ny) on the unit disc.
Rgb ballSurface(double nx, double ny);
// Where the lamp's gloss is brightest on the ball, and on a knob.
DiscPoint ballGloss();
DiscPoint knobGloss();

// The rod is a cylinder: one flat colour per row, pale on top, very dark below.
constexpr QRgb kRodRows[] = {0xDAE3D1, 0x99B380, 0x86A468, 0x749751, 0x608639, 0x476E21, 0x2F530A, 0x214100};
constexpr int kRodRowCount = 8;

// A post's colour y rows below its top, counted in the paddle's own rows.
Rgb postColour(double y);

// Colour of a knob at (u, v) on its unit oval.
Rgb knobSurface(double u, double v);

}  // namespace art

// SPDX-License-Identifier: MIT
// Computed from doubles in the order written: the art program is built
// without fused multiply-adds (see CMakeLists.txt), so every processor gives
// the same colours.
#include "shading.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

struct Vec3 {
    double x, y, z;
};

Vec3 normalised(Vec3 v)
{
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / len, v.y / len, v.z / len};
}

double dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Both the ball and the knobs are lit by one lamp above, to the left and in front.
const Vec3 kLight = normalised({-0.5, -0.7, 0.55});
// The gloss is brightest where the surface faces halfway between the lamp
// and the eye.
const Vec3 kHalfway = normalised({kLight.x, kLight.y, kLight.z + 1});

}  // namespace

Rgb mix(Rgb a, Rgb b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

QRgb toQRgb(Rgb c)
{
    auto channel = [](double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); };
    return qRgb(channel(c.r), channel(c.g), channel(c.b));
}

double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Red and green stay near 50 and the blue carries the shading, so the ball
// reads as one saturated blue from the navy rim to the lavender gloss.
Rgb ballSurface(double nx, double ny)
{
    const Vec3 n{nx, ny, std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny))};
    const double diffuse = dot(n, kLight);
    const double atCentre = kLight.z;
    const double lit = std::clamp(diffuse / atCentre, 0.0, 1.0);
    double blue = 97 + 103 * lit;
    if (diffuse > atCentre)
        blue += 30 * (diffuse - atCentre) / (1 - atCentre);
    Rgb c{49 + lit, 49 + lit, blue};

    // Light bouncing back from the playfield brightens a thin band inside the right rim.
    const double r = std::hypot(nx, ny);
    const double band = std::exp(-std::pow((r - 0.87) / 0.055, 2)) * smoothstep(0.3, 0.85, nx);
    c = mix(c, Rgb{62, 62, 160}, 0.55 * band);

    const double gloss = std::pow(std::max(0.0, dot(n, kHalfway)), 28);
    return mix(c, Rgb{186, 186, 240}, gloss);
}

DiscPoint ballGloss()
{
    return {kHalfway.x, kHalfway.y};
}

DiscPoint knobGloss()
{
    return {kLight.x, kLight.y};
}

// Purple posts catch the light at their tops.
Rgb postColour(double y)
{
    return mix(Rgb{0xCC, 0x99, 0xFF}, kPurple, std::min(1.0, y / 9.0));
}

// Dark violet underneath, purple on the flanks and a lilac gloss toward the
// upper left.
Rgb knobSurface(double u, double v)
{
    const Vec3 n{u, v, std::sqrt(std::max(0.0, 1 - u * u - v * v))};
    const double d = dot(n, kLight);
    if (d < -0.3)
        return mix(Rgb{0x4D, 0x00, 0x80}, Rgb{0x5A, 0x00, 0x96}, smoothstep(-0.75, -0.3, d));
    if (d < 0.35)
        return mix(Rgb{0x5A, 0x00, 0x96}, kPurple, smoothstep(-0.3, 0.35, d));
    return mix(kPurple, Rgb{0xE0, 0xB8, 0xFF}, smoothstep(0.55, 0.98, d));
}

}  // namespace art

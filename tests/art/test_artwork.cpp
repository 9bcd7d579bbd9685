// SPDX-License-Identifier: MIT
// Checks the pictures built into the game: their file format, the pure white
// ground that the game keys out as transparent, and the drawing itself.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLineF>
#include <QRect>
#include <QSet>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kPurple = 0xFF9900FF;
constexpr QRgb kNavyRim = 0xFF313161;

QImage picture(const char* path)
{
    QImage img(path);
    EXPECT_FALSE(img.isNull()) << path;
    return img;
}

// What the PNG file itself declares, as opposed to what QImage makes of it.
struct PngInfo {
    int bitDepth = -1;
    int colourType = -1;
    int paletteEntries = 0;
    bool hasTransparencyChunk = false;
};

quint32 bigEndian32(const QByteArray& data, qsizetype at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | quint8(data[at + i]);
    return v;
}

PngInfo readPngInfo(const char* path)
{
    QFile file(path);
    PngInfo info;
    if (!file.open(QIODevice::ReadOnly))
        return info;
    const QByteArray data = file.readAll();
    for (qsizetype at = 8; at + 8 <= data.size();) {
        const qsizetype length = bigEndian32(data, at);
        const QByteArray type = data.mid(at + 4, 4);
        if (type == "IHDR") {
            info.bitDepth = quint8(data[at + 16]);
            info.colourType = quint8(data[at + 17]);
        } else if (type == "PLTE") {
            info.paletteEntries = int(length / 3);
        } else if (type == "tRNS") {
            info.hasTransparencyChunk = true;
        }
        at += 12 + length;
    }
    return info;
}

bool near(QRgb actual, QRgb expected, int tolerance)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance
        && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
        && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

int lightness(QRgb c)
{
    return qRed(c) + qGreen(c) + qBlue(c);
}

// The smallest rectangle holding every pixel that is not pure white.
QRect drawnArea(const QImage& img, QRect within)
{
    QRect area;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (img.pixel(x, y) != kWhite)
                area |= QRect(x, y, 1, 1);
    return area;
}

// ------------------------------------------------------------ all pictures

TEST(Artwork, FilesHaveTheirSizeAndPixelFormat)
{
    struct Case {
        const char* path;
        QSize size;
        int colourType;  // 2: RGB, 3: palette
    };
    for (const Case& c : {Case{":/art/ball.png", {58, 55}, 2}, Case{":/art/paddle.png", {186, 23}, 2},
             Case{":/art/icon.png", {32, 32}, 3}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(picture(c.path).size(), c.size);
        const PngInfo info = readPngInfo(c.path);
        EXPECT_EQ(info.colourType, c.colourType);
        EXPECT_EQ(info.bitDepth, 8);
        EXPECT_FALSE(info.hasTransparencyChunk);
    }
}

// The application icon is the desktop's, read from its icon theme.
TEST(Artwork, OnlyTheGamePicturesAreEmbedded)
{
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
        EXPECT_FALSE(QFile::exists(QString(":/art/app-icon-%1.png").arg(size))) << size;
    EXPECT_FALSE(QFile::exists(":/art/app-icon.svg"));
}

TEST(Artwork, CornersArePureWhite)
{
    for (const char* path : {":/art/ball.png", ":/art/paddle.png", ":/art/icon.png"}) {
        const QImage img = picture(path);
        const int right = img.width() - 1, bottom = img.height() - 1;
        for (QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
            EXPECT_EQ(img.pixel(corner), kWhite) << path << " at " << corner.x() << "," << corner.y();
    }
}

// ------------------------------------------------------------------ paddle

TEST(Paddle, RodRowsAreFlatColoursBetweenThePosts)
{
    const QImage img = picture(":/art/paddle.png");
    const QRgb rows[] = {0xDAE3D1, 0x99B380, 0x86A468, 0x749751, 0x608639, 0x476E21, 0x2F530A, 0x214100};
    for (int row = 0; row < 8; ++row)
        for (int x : {18, 19, 60, 92, 140, 165, 166})
            EXPECT_EQ(img.pixel(x, 7 + row), 0xFF000000 | rows[row]) << "row " << 7 + row << " column " << x;
    for (int x : {18, 92, 166}) {
        EXPECT_EQ(img.pixel(x, 6), kWhite) << x;
        EXPECT_EQ(img.pixel(x, 15), kWhite) << x;
    }
}

TEST(Paddle, PostsArePurpleFullHeightAndLighterOnTop)
{
    const QImage img = picture(":/art/paddle.png");
    for (int x : {16, 17, 167, 168}) {
        for (int y = 0; y < img.height(); ++y) {
            const QRgb c = img.pixel(x, y);
            EXPECT_TRUE(qBlue(c) >= 0xF0 && qRed(c) >= 0x99 && qRed(c) > qGreen(c) + 0x30)
                << "column " << x << " row " << y << " is " << std::hex << c;
        }
        EXPECT_GT(lightness(img.pixel(x, 0)), lightness(img.pixel(x, 12)) + 60) << x;
        EXPECT_EQ(img.pixel(x, img.height() - 1), kPurple) << x;
    }
    for (int x : {15, 18, 166, 169})
        EXPECT_EQ(img.pixel(x, 20), kWhite) << x;
}

TEST(Paddle, BlueLineJoinsThePostTops)
{
    const QImage img = picture(":/art/paddle.png");
    for (int x = 18; x <= 166; ++x) {
        EXPECT_EQ(img.pixel(x, 1), 0xFF0000FF) << x;
        EXPECT_EQ(img.pixel(x, 0), kWhite) << x;
        EXPECT_EQ(img.pixel(x, 2), kWhite) << x;
    }
}

TEST(Paddle, KnobsAreLitOvalsOutsideThePosts)
{
    const QImage img = picture(":/art/paddle.png");
    struct Case {
        int left;
        int outerColumn;  // between the knob and the picture's edge
    };
    for (const Case& c : {Case{1, 0}, Case{169, 184}}) {
        SCOPED_TRACE(c.left);
        const QRect knob(c.left, 5, 15, 13);
        EXPECT_EQ(drawnArea(img, knob.adjusted(0, -5, 0, 5)), knob);
        for (int y = 0; y < img.height(); ++y)
            EXPECT_EQ(img.pixel(c.outerColumn, y), kWhite) << y;
        for (QPoint outside : {knob.topLeft(), knob.topRight(), knob.bottomLeft(), knob.bottomRight()})
            EXPECT_EQ(img.pixel(outside), kWhite);

        EXPECT_EQ(img.pixel(knob.center()), kPurple);
        const QRgb underside = img.pixel(knob.center().x(), knob.bottom());
        EXPECT_TRUE(near(underside, 0xFF530090, 10)) << std::hex << underside;
        const QRgb upperLeft = img.pixel(knob.left() + 4, knob.top() + 3);
        EXPECT_GT(qGreen(upperLeft), 0x80) << std::hex << upperLeft;
    }
}

// -------------------------------------------------------------------- ball

TEST(Ball, SphereFillsItsSquareOnWhite)
{
    const QImage img = picture(":/art/ball.png");
    EXPECT_EQ(drawnArea(img, img.rect()), QRect(QPoint(4, 3), QPoint(53, 52)));
}

TEST(Ball, ShadingRunsFromLavenderToNavy)
{
    const QImage img = picture(":/art/ball.png");
    struct Case {
        QPoint at;
        QRgb expected;
        int tolerance;
    };
    for (const Case& c : {Case{{29, 28}, 0xFF3232C8, 12},  // middle
             Case{{21, 18}, 0xFFBABAF0, 12},               // highlight
             Case{{53, 28}, kNavyRim, 6},                  // right rim
             Case{{29, 52}, kNavyRim, 6},                  // bottom rim
             Case{{39, 46}, kNavyRim, 6}}) {               // lower right
        EXPECT_TRUE(near(img.pixel(c.at), c.expected, c.tolerance))
            << c.at.x() << "," << c.at.y() << " is " << std::hex << img.pixel(c.at);
    }
}

// The lightest spot lies in the upper-left quarter; away from it red and
// green hold near 50 and only blue carries the shading.
TEST(Ball, HighlightIsTheOnlyPaleArea)
{
    const QImage img = picture(":/art/ball.png");
    const QPointF middle(28.5, 27.5), highlight(21, 18);
    QPoint lightest(29, 28);
    for (int y = 6; y < 50; ++y) {
        for (int x = 7; x < 51; ++x) {
            const QRgb c = img.pixel(x, y);
            if (QLineF(QPointF(x, y), middle).length() > 22)
                continue;
            if (lightness(c) > lightness(img.pixel(lightest)))
                lightest = {x, y};
            if (QLineF(QPointF(x, y), highlight).length() > 13) {
                EXPECT_TRUE(qRed(c) >= 45 && qRed(c) <= 62 && qGreen(c) == qRed(c) && qBlue(c) > 90)
                    << x << "," << y << " is " << std::hex << c;
            }
        }
    }
    EXPECT_LT(lightest.x(), 29);
    EXPECT_LT(lightest.y(), 28);
    EXPECT_TRUE(near(img.pixel(lightest), 0xFFBABAF0, 12)) << std::hex << img.pixel(lightest);
}

TEST(Ball, FaintBandInsideTheRightRim)
{
    const QImage img = picture(":/art/ball.png");
    int brightest = 0;
    for (int x = 48; x <= 52; ++x)
        brightest = std::max(brightest, qBlue(img.pixel(x, 28)));
    EXPECT_GT(brightest, qBlue(img.pixel(45, 28)) + 8);
    EXPECT_GT(brightest, qBlue(img.pixel(53, 28)) + 8);
    EXPECT_LT(brightest, qBlue(img.pixel(29, 28)));
}

// The outline fades into the ground: those pale pixels must still be drawn,
// so they may come close to white but never reach it.
TEST(Ball, OutlineHasNearWhitePixels)
{
    const QImage img = picture(":/art/ball.png");
    int nearWhite = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            nearWhite += img.pixel(x, y) != kWhite && near(img.pixel(x, y), kWhite, 40);
    EXPECT_GE(nearWhite, 4);
}

// -------------------------------------------------------------------- icon

const QSet<QRgb> kVgaColours = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080,
    0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
constexpr QRgb kNavy = 0xFF000080;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kSilver = 0xFFC0C0C0;
constexpr QRgb kGrey = 0xFF808080;

TEST(Icon, UsesTheSixteenColourPaletteOpaquely)
{
    const QImage img = picture(":/art/icon.png");
    EXPECT_EQ(readPngInfo(":/art/icon.png").paletteEntries, 16);
    EXPECT_FALSE(img.hasAlphaChannel());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            EXPECT_TRUE(kVgaColours.contains(img.pixel(x, y))) << x << "," << y;
}

// Counts the pixels of one colour inside a rectangle.
int count(const QImage& img, QRect area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += img.pixel(x, y) == colour;
    return n;
}

TEST(Icon, NavyBallWithGlossOnTopAndPlainBelow)
{
    const QImage img = picture(":/art/icon.png");
    const QRect upperLeft(0, 0, 16, 16), upperRightEdge(24, 0, 8, 14);
    const QRect lowerHalf(0, 16, 32, 16), lowerInside(6, 16, 20, 12);
    EXPECT_GE(count(img, upperLeft, kSilver), 8);
    EXPECT_GE(count(img, upperLeft, kBlue), 20);
    EXPECT_GE(count(img, upperRightEdge, kBlue), 2);
    EXPECT_EQ(count(img, lowerHalf, kBlue), 0);
    EXPECT_EQ(count(img, lowerInside, kNavy), lowerInside.width() * lowerInside.height());
    for (int y = 20; y < 31; ++y)
        EXPECT_EQ(img.pixel(16, y), kNavy) << y;
}

TEST(Icon, OutlineStepsThroughGreyAndSilverIntoWhiteCorners)
{
    const QImage img = picture(":/art/icon.png");
    const struct {
        const char* name;
        QRect rect;
    } corners[] = {{"top left", QRect(0, 0, 8, 8)}, {"top right", QRect(24, 0, 8, 8)},
        {"bottom left", QRect(0, 24, 8, 8)}, {"bottom right", QRect(24, 24, 8, 8)}};
    for (const auto& [name, corner] : corners) {
        SCOPED_TRACE(name);
        EXPECT_GE(count(img, corner, kWhite), 8);
        EXPECT_GE(count(img, corner, kGrey), 1);
        EXPECT_GE(count(img, corner, kSilver), 1);
        EXPECT_GE(count(img, corner, kNavy), 1);
    }
    EXPECT_EQ(img.pixel(16, 16), kNavy);
}

}  // namespace

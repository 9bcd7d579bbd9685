// SPDX-License-Identifier: MIT
// Checks the application icon that the desktop shows, as kept in
// resources/art: at each size a ball above a paddle in the game's colours,
// apart and on nothing, that shows on a light and on a dark panel; and the
// scalable picture drawn to the same layout.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRect>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

const int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

QString artFile(const QString& name)
{
    return QStringLiteral(TARQUEL_ART_DIR "/") + name;
}

QImage appIcon(int size)
{
    const QString path = artFile(QString("app-icon-%1.png").arg(size));
    QImage img(path);
    EXPECT_FALSE(img.isNull()) << qPrintable(path);
    return img.convertToFormat(QImage::Format_ARGB32);
}

// The colour type byte of a PNG file's header: 6 is RGB with alpha.
int pngColourType(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = file.read(26);
    return head.size() == 26 && head.mid(12, 4) == "IHDR" ? quint8(head[25]) : -1;
}

bool rowIsClear(const QImage& img, int y)
{
    for (int x = 0; x < img.width(); ++x)
        if (qAlpha(img.pixel(x, y)) != 0)
            return false;
    return true;
}

// The ball above and the paddle below, split at the first clear row under
// the first drawn one.
struct Parts {
    QRect ball, paddle;
};

Parts parts(const QImage& img)
{
    int y = 0;
    while (y < img.height() && rowIsClear(img, y))
        ++y;
    while (y < img.height() && !rowIsClear(img, y))
        ++y;
    const int gap = y;
    Parts p;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) != 0)
                (y < gap ? p.ball : p.paddle) |= QRect(x, y, 1, 1);
    return p;
}

bool isBallBlue(QRgb c)
{
    return qBlue(c) >= qRed(c) + 40 && std::abs(qRed(c) - qGreen(c)) <= 8;
}
bool isPurple(QRgb c)
{
    return qBlue(c) > qGreen(c) + 90 && qRed(c) > qGreen(c) + 40;
}
bool isGreen(QRgb c)
{
    return qGreen(c) > qRed(c) && qGreen(c) > qBlue(c) + 20;
}

// Counts the fully opaque pixels of an area that pass a test.
int count(const QImage& img, QRect area, bool (*test)(QRgb))
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qAlpha(img.pixel(x, y)) == 255 && test(img.pixel(x, y));
    return n;
}

TEST(AppIcon, EverySizeIsAnRgbaPictureOfItsSize)
{
    for (int size : kSizes) {
        SCOPED_TRACE(size);
        EXPECT_EQ(appIcon(size).size(), QSize(size, size));
        EXPECT_EQ(pngColourType(artFile(QString("app-icon-%1.png").arg(size))), 6);
    }
}

// The panel shows through around the shapes: a clear frame at least one
// pixel wide, a thirty-second of the size on the larger icons.
TEST(AppIcon, ClearAroundTheShapes)
{
    for (int size : kSizes) {
        SCOPED_TRACE(size);
        const QImage img = appIcon(size);
        const int frame = std::max(1, size / 32);
        int clear = 0, opaque = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int alpha = qAlpha(img.pixel(x, y));
                const bool inFrame = std::min({x, y, size - 1 - x, size - 1 - y}) < frame;
                if (inFrame) {
                    EXPECT_EQ(alpha, 0) << x << "," << y;
                }
                clear += alpha == 0;
                opaque += alpha == 255;
            }
        }
        EXPECT_GT(clear, size * size / 3);
        EXPECT_GT(opaque, size * size / 4);
    }
}

TEST(AppIcon, BallStandsClearAbovePaddleAcrossTheWidth)
{
    for (int size : kSizes) {
        SCOPED_TRACE(size);
        const Parts p = parts(appIcon(size));
        ASSERT_FALSE(p.paddle.isEmpty());
        EXPECT_LT(p.ball.bottom() + 1, p.paddle.top());
        EXPECT_GE(p.paddle.width(), size * 13 / 16);
        EXPECT_GE(p.ball.height(), size / 2);
        EXPECT_LE(std::abs(p.ball.center().x() - p.paddle.center().x()), size / 16);
    }
}

TEST(AppIcon, BlueBallPurpleKnobsGreenRod)
{
    for (int size : kSizes) {
        SCOPED_TRACE(size);
        const QImage img = appIcon(size);
        const Parts p = parts(img);
        const int ballOpaque = count(img, p.ball, [](QRgb) { return true; });
        EXPECT_GE(count(img, p.ball, isBallBlue), ballOpaque * 9 / 10);
        const int quarter = p.paddle.width() / 4;
        const QRect leftEnd(p.paddle.left(), p.paddle.top(), quarter, p.paddle.height());
        const QRect rightEnd(p.paddle.right() - quarter + 1, p.paddle.top(), quarter, p.paddle.height());
        const QRect middle(p.paddle.left() + quarter, p.paddle.top(), 2 * quarter, p.paddle.height());
        EXPECT_GE(count(img, leftEnd, isPurple), 2);
        EXPECT_GE(count(img, rightEnd, isPurple), 2);
        EXPECT_GE(count(img, middle, isGreen), middle.width());
        EXPECT_EQ(count(img, middle, isPurple), 0);
    }
}

// A pixel laid over a panel of the given colour.
QRgb over(QRgb c, QRgb ground)
{
    const int a = qAlpha(c);
    const auto channel = [a](int top, int under) { return (top * a + under * (255 - a) + 127) / 255; };
    return qRgb(channel(qRed(c), qRed(ground)), channel(qGreen(c), qGreen(ground)), channel(qBlue(c), qBlue(ground)));
}

int distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// On the light and the dark panels of the common desktops' themes, nine
// tenths of the icon stand out from the panel, and two thirds of its rim
// (the pixels that touch a clear one): a pixel stands out when, laid over
// the panel, it differs from it by a fifth of the range in some channel,
// and counts by its alpha. The ball's navy rim is the game's, and the
// weakest on a dark panel.
TEST(AppIcon, ShowsOnLightAndDarkPanels)
{
    const std::map<const char*, QRgb> panels
        = {{"white", 0xFFFFFFFF}, {"Adwaita light", 0xFFFAFAFA}, {"Adwaita dark", 0xFF242424}, {"black", 0xFF000000}};
    for (int size : kSizes) {
        const QImage img = appIcon(size);
        for (const auto& [name, ground] : panels) {
            SCOPED_TRACE(testing::Message() << size << " on " << name);
            double drawn = 0, standsOut = 0, rim = 0, rimStandsOut = 0;
            for (int y = 1; y < size - 1; ++y) {
                for (int x = 1; x < size - 1; ++x) {
                    const QRgb c = img.pixel(x, y);
                    if (qAlpha(c) == 0)
                        continue;
                    const bool onRim = qAlpha(img.pixel(x - 1, y)) == 0 || qAlpha(img.pixel(x + 1, y)) == 0
                        || qAlpha(img.pixel(x, y - 1)) == 0 || qAlpha(img.pixel(x, y + 1)) == 0;
                    const double weight = qAlpha(c) / 255.0;
                    const bool shows = distance(over(c, ground), ground) >= 51;
                    drawn += weight;
                    standsOut += shows ? weight : 0;
                    rim += onRim ? weight : 0;
                    rimStandsOut += onRim && shows ? weight : 0;
                }
            }
            EXPECT_GE(standsOut / drawn, 0.9);
            EXPECT_GE(rimStandsOut / rim, 2.0 / 3);
        }
    }
}

// ------------------------------------------------------------ scalable

struct Svg {
    QString viewBox;
    QRectF circle, paddle;
    std::map<QString, QStringList> stops;  // by gradient id, first to last
};

Svg readSvg()
{
    QFile file(artFile("app-icon.svg"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    Svg svg;
    QString gradient;
    const auto number = [&xml](const char* name) { return xml.attributes().value(name).toDouble(); };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("svg"))
            svg.viewBox = xml.attributes().value("viewBox").toString();
        else if (name == QLatin1String("radialGradient") || name == QLatin1String("linearGradient"))
            gradient = xml.attributes().value("id").toString();
        else if (name == QLatin1String("stop"))
            svg.stops[gradient] << xml.attributes().value("stop-color").toString();
        else if (name == QLatin1String("circle"))
            svg.circle
                = QRectF(number("cx") - number("r"), number("cy") - number("r"), 2 * number("r"), 2 * number("r"));
        else if (name == QLatin1String("rect"))
            svg.paddle |= QRectF(number("x"), number("y"), number("width"), number("height"));
        else if (name == QLatin1String("ellipse"))
            svg.paddle
                |= QRectF(number("cx") - number("rx"), number("cy") - number("ry"), 2 * number("rx"), 2 * number("ry"));
    }
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    return svg;
}

// QRect's right and bottom are the last pixel's; a drawn area ends after it.
QRectF area(QRect pixels)
{
    return QRectF(pixels.left(), pixels.top(), pixels.width(), pixels.height());
}

TEST(AppIconSvg, DrawsThe64PixelIconsLayout)
{
    const Svg svg = readSvg();
    EXPECT_EQ(svg.viewBox, "0 0 64 64");
    const Parts p = parts(appIcon(64));
    EXPECT_EQ(svg.circle, area(p.ball));
    EXPECT_EQ(svg.paddle, area(p.paddle));
}

TEST(AppIconSvg, ShadesInTheGamesColours)
{
    const Svg svg = readSvg();
    ASSERT_EQ(svg.stops.count("ball"), 1u);
    ASSERT_EQ(svg.stops.count("knob"), 1u);
    EXPECT_EQ(svg.stops.at("ball").first(), "#babaf0");  // the ball's gloss
    EXPECT_EQ(svg.stops.at("knob").first(), "#e0b8ff");  // the knobs' gloss
    EXPECT_EQ(svg.stops.at("rod"),
        QStringList({"#dae3d1", "#99b380", "#86a468", "#749751", "#608639", "#476e21", "#2f530a", "#214100"}));
    EXPECT_EQ(svg.stops.at("post").last(), "#9900ff");
}

}  // namespace

// SPDX-License-Identifier: MIT
#include "TImage.h"

#include <QPaintDevice>
#include <QPainter>

namespace {
// Makes a copy in which each pixel of the bottom-left colour is fully transparent. Alpha is forced
// to opaque on both sides of the comparison, so only colour counts: with a key of 0xFFFF00FF, a
// pixel 0x80FF00FF matches too and becomes 0.
QImage KeyOut(const QImage& picture)
{
    QImage keyed = picture.convertToFormat(QImage::Format_ARGB32);
    // A picture that failed to load has no bottom-left pixel to read.
    if (keyed.isNull())
        return keyed;
    const QRgb transparent = keyed.pixel(0, keyed.height() - 1) | 0xFF000000u;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if ((line[x] | 0xFF000000u) == transparent)
                line[x] = 0;
        }
    }
    return keyed;
}
}  // namespace

TImage::TImage(TForm* Owner) : TGraphicControl(Owner)
{
}

void TImage::LoadPicture(const QString& fileName)
{
    picture_ = QImage(fileName);
    keyed_ = KeyOut(picture_);
    // Paint's size test alone would miss a new picture of the same size and keep drawing the old
    // one.
    drawnValid_ = false;
    Invalidate();
}

void TImage::SetStretch(bool value)
{
    stretch_ = value;
    drawnValid_ = false;
    Invalidate();
}

void TImage::SetTransparent(bool value)
{
    transparent_ = value;
    drawnValid_ = false;
    Invalidate();
}

QImage TImage::Source() const
{
    return transparent_ ? keyed_ : picture_;
}

void TImage::Paint(QPainter& painter) const
{
    if (picture_.isNull() || BoundsRect().isEmpty())
        return;
    // The picture at layout size, then in device pixels: at a whole display
    // scale each layout pixel becomes a square, as crisp as at scale 1.
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QSize size = stretch_ ? BoundsRect().size() : picture_.size();
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    // Rebuilt after a setter or when the device size changes. A 16x16 picture stretched to 20x20
    // at ratio 2 is scaled to 20x20, then to 40x40, so each layout pixel fills 2x2 device pixels.
    if (!drawnValid_ || drawn_.size() != pixels) {
        const QImage layout = Source().scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        drawn_ = QPixmap::fromImage(layout.scaled(pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        // With the ratio set, those 40 device pixels cover 20 layout units again.
        drawn_.setDevicePixelRatio(ratio);
        drawnValid_ = true;
    }
    painter.save();
    // Cuts off an unstretched picture larger than the control, while keeping the clip the window
    // has already set.
    painter.setClipRect(BoundsRect(), Qt::IntersectClip);
    painter.drawPixmap(BoundsRect().topLeft(), drawn_);
    painter.restore();
}

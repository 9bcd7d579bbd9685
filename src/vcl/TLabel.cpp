// SPDX-License-Identifier: MIT
#include "TLabel.h"

#include "TForm.h"

#include <QFontMetrics>
#include <QPainter>

// Measures and paints the caption with the same font, its own or the window's. The setters store
// the new value and call AdjustSize, which hands the measured size to SetBounds while AutoSize is
// on.
TLabel::TLabel(TForm* Owner) : TGraphicControl(Owner)
{
    AdjustSize();
}

void TLabel::SetCaption(const QString& value)
{
    if (value == caption_)
        return;
    caption_ = value;
    // Needed even if the size stays the same, because SetBounds returns early on equal bounds and
    // would repaint nothing.
    Invalidate();
    AdjustSize();
    CaptionChanged();
}

void TLabel::SetAutoSize(bool value)
{
    autoSize_ = value;
    AdjustSize();
}

void TLabel::SetFont(const QFont& font)
{
    font_ = font;
    Invalidate();
    AdjustSize();
}

QFont TLabel::Font() const
{
    return font_ ? *font_ : Owner()->font();
}

void TLabel::AdjustSize()
{
    // With AutoSize off, the label keeps the last size it was given.
    if (!autoSize_)
        return;
    const QFontMetrics metrics(Font());
    const QString measured = caption_.isEmpty() ? QStringLiteral(" ") : caption_;
    SetBounds(Left(), Top(), metrics.horizontalAdvance(measured), metrics.height());
}

void TLabel::Paint(QPainter& painter) const
{
    painter.fillRect(BoundsRect(), Owner()->Color());
    painter.setFont(Font());
    painter.setPen(Owner()->palette().color(QPalette::WindowText));
    painter.drawText(BoundsRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
}

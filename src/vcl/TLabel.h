// SPDX-License-Identifier: MIT
// A text label drawn by its window: an opaque rectangle in the window colour
// with its caption at the top left. With AutoSize on, its size follows its
// caption; an empty caption measures as one blank.
#pragma once

#include "TGraphicControl.h"

#include <QFont>
#include <QString>
#include <optional>

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TForm* Owner);

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& value);
    void SetAutoSize(bool value);
    // A font of its own; without one the label uses its window's.
    void SetFont(const QFont& font);
    QFont Font() const;

    void Paint(QPainter& painter) const override;

private:
    void AdjustSize();

    QString caption_;
    bool autoSize_ = true;
    std::optional<QFont> font_;
};

// SPDX-License-Identifier: MIT
// A picture control. With Transparent on, every pixel of the picture's
// bottom-left colour is left out; with Stretch on, picture and mask fill the
// control's rectangle, scaled by whole pixels with no smoothing.
#pragma once

#include "TGraphicControl.h"

#include <QImage>
#include <QPixmap>

class TImage : public TGraphicControl {
public:
    explicit TImage(TForm* Owner);

    void LoadPicture(const QString& fileName);
    void SetStretch(bool value);
    void SetTransparent(bool value);

    void Paint(QPainter& painter) const override;

private:
    QImage Source() const;

    QImage picture_;
    QImage keyed_;  // the picture with its transparent colour cut out
    bool stretch_ = false;
    bool transparent_ = false;
    // The picture as last drawn, so a tick that only moves it scales nothing.
    mutable QPixmap drawn_;
    mutable bool drawnValid_ = false;
};

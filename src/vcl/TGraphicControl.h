// SPDX-License-Identifier: MIT
// A control that its window draws itself, such as a picture or a label. It is
// no window of its own and never takes the keyboard focus.
#pragma once

#include "TObject.h"

#include <QRect>

class QPainter;
class TForm;
class TGraphicControl;

// Hears what becomes of the controls that windows draw themselves: assistive
// technology listens so that a screen reader can follow them.
class TControlObserver {
public:
    virtual void CaptionChanged(TForm* form, const TGraphicControl* control) = 0;
    virtual void ControlRemoved(const TGraphicControl* control) = 0;

protected:
    ~TControlObserver() = default;
};

class TGraphicControl : public TObject {
public:
    explicit TGraphicControl(TForm* Owner);
    ~TGraphicControl() override;

    int Left() const { return bounds_.x(); }
    int Top() const { return bounds_.y(); }
    int Width() const { return bounds_.width(); }
    int Height() const { return bounds_.height(); }
    void SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
    void SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }
    void SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
    void SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }
    // Takes effect at once; the window repaints the old and the new rectangle.
    void SetBounds(int left, int top, int width, int height);
    QRect BoundsRect() const { return bounds_; }

    // Draws the control in its window's client coordinates.
    virtual void Paint(QPainter& painter) const = 0;

    // One observer for every control, set once at start-up.
    static void SetObserver(TControlObserver* observer);

protected:
    TForm* Owner() const { return owner_; }
    void Invalidate() const;
    void CaptionChanged() const;

private:
    TForm* owner_;
    QRect bounds_;
};

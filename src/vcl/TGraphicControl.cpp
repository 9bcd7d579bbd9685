// SPDX-License-Identifier: MIT
#include "TGraphicControl.h"

#include "TForm.h"

namespace {
// Shared by all controls and null until SetObserver is called, so each use tests it first.
TControlObserver* s_observer = nullptr;
}

void TGraphicControl::SetObserver(TControlObserver* value)
{
    s_observer = value;
}

TGraphicControl::TGraphicControl(TForm* Owner) : owner_(Owner)
{
    owner_->InsertControl(this);
}

TGraphicControl::~TGraphicControl()
{
    // The owner must outlive the control: this call and the next both use it.
    Invalidate();
    owner_->RemoveControl(this);
    if (s_observer)
        s_observer->ControlRemoved(this);
}

void TGraphicControl::SetBounds(int left, int top, int width, int height)
{
    const QRect bounds(left, top, width, height);
    if (bounds == bounds_)
        return;
    // The old rectangle has to be marked before bounds_ changes, or the control's former image
    // would stay on screen.
    Invalidate();
    bounds_ = bounds;
    Invalidate();
}

void TGraphicControl::Invalidate() const
{
    if (!bounds_.isEmpty())
        owner_->InvalidateClientRect(bounds_);
}

void TGraphicControl::CaptionChanged() const
{
    if (s_observer)
        s_observer->CaptionChanged(owner_, this);
}

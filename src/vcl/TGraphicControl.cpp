// SPDX-License-Identifier: MIT
#include "TGraphicControl.h"

#include "TForm.h"

TGraphicControl::TGraphicControl(TForm* Owner) : owner_(Owner)
{
    owner_->InsertControl(this);
}

TGraphicControl::~TGraphicControl()
{
    Invalidate();
    owner_->RemoveControl(this);
}

void TGraphicControl::SetBounds(int left, int top, int width, int height)
{
    const QRect bounds(left, top, width, height);
    if (bounds == bounds_)
        return;
    Invalidate();
    bounds_ = bounds;
    Invalidate();
}

void TGraphicControl::Invalidate() const
{
    if (!bounds_.isEmpty())
        owner_->InvalidateClientRect(bounds_);
}

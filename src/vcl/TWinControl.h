// SPDX-License-Identifier: MIT
// A control that is a Qt widget of its own inside a window's client area,
// such as a button or an edit box.
#pragma once

#include "TForm.h"
#include "TObject.h"

template <class Widget> class TWinControl : public Widget, public TObject {
public:
    explicit TWinControl(TForm* Owner) : Widget(Owner), owner_(Owner) { }

    void SetBounds(int left, int top, int width, int height)
    {
        this->setGeometry(QRect(QPoint(left, top) + owner_->ClientOrigin(), QSize(width, height)));
    }

protected:
    TForm* Owner() const { return owner_; }

private:
    TForm* owner_;
};

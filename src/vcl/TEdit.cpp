// SPDX-License-Identifier: MIT
#include "TEdit.h"

#include <QFocusEvent>

namespace {
constexpr int kBorderPixels = 8;  // the sunken border and its margins, top and bottom
}

TEdit::TEdit(TForm* Owner) : TWinControl(Owner)
{
}

void TEdit::SetBounds(int left, int top, int width, int)
{
    TWinControl::SetBounds(left, top, width, fontMetrics().height() + kBorderPixels);
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason)
        selectAll();
}

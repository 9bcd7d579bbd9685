#include "TEdit.h"

#include "TForm.h"

#include <QFocusEvent>

namespace {
constexpr int kBorderPixels = 8;  // the sunken border and its margins, top and bottom
}

TEdit::TEdit(TForm* Owner) : QLineEdit(Owner), owner_(Owner) {}

void TEdit::SetBounds(int left, int top, int width, int)
{
    const int height = fontMetrics().height() + kBorderPixels;
    setGeometry(QRect(QPoint(left, top) + owner_->ClientOrigin(), QSize(width, height)));
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason)
        selectAll();
}

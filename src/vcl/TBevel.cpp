#include "TBevel.h"

#include "TForm.h"

TBevel::TBevel(TForm* Owner) : QFrame(Owner), owner_(Owner)
{
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::SetBounds(int left, int top, int width, int height)
{
    setGeometry(QRect(QPoint(left, top) + owner_->ClientOrigin(), QSize(width, height)));
}

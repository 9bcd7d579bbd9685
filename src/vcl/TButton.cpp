#include "TButton.h"

#include "TApplication.h"
#include "TForm.h"

TButton::TButton(TForm* Owner) : QPushButton(Owner), owner_(Owner)
{
    setAutoDefault(true);
    connect(this, &QPushButton::clicked, this, &TButton::Click);
}

void TButton::SetBounds(int left, int top, int width, int height)
{
    setGeometry(QRect(QPoint(left, top) + owner_->ClientOrigin(), QSize(width, height)));
}

void TButton::Click()
{
    if (modalResult_ != 0)
        owner_->SetModalResult(modalResult_);
    Application->Dispatch([this] {
        if (OnClick)
            OnClick(this);
    });
}

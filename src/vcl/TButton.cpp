// SPDX-License-Identifier: MIT
#include "TButton.h"

#include "Dispatch.h"

// Turns Qt's clicked signal into OnClick by way of Click.
TButton::TButton(TForm* Owner) : TWinControl(Owner)
{
    setAutoDefault(true);
    connect(this, &QPushButton::clicked, this, &TButton::Click);
}

void TButton::Click()
{
    // SetModalResult only asks the modal loop to exit, so OnClick still runs before ShowModal
    // returns.
    if (modalResult_ != 0)
        Owner()->SetModalResult(modalResult_);
    Fire(OnClick, this);
}

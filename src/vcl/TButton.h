// SPDX-License-Identifier: MIT
// A push button. Enter or Space clicks it while it has the focus; a click
// first hands its ModalResult, if any, to the window shown modally.
#pragma once

#include "TWinControl.h"

#include <QPushButton>

class TButton : public TWinControl<QPushButton> {
public:
    explicit TButton(TForm* Owner);

    void SetModalResult(int value) { modalResult_ = value; }

    TNotifyEvent OnClick;

private:
    void Click();

    int modalResult_ = 0;
};

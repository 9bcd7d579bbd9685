// SPDX-License-Identifier: MIT
// A one-line edit box with a sunken border. Its height follows its font,
// whatever its layout says; its whole text is selected whenever the focus
// comes to it other than by the mouse.
#pragma once

#include "TWinControl.h"

#include <QLineEdit>

class TEdit : public TWinControl<QLineEdit> {
public:
    explicit TEdit(TForm* Owner);

    void SetBounds(int left, int top, int width, int height);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// A push button. Enter or Space clicks it while it has the focus; a click
// first hands its ModalResult, if any, to the window shown modally.
#pragma once

#include "TObject.h"

#include <QPushButton>

class TForm;

class TButton : public QPushButton, public TObject {
public:
    explicit TButton(TForm* Owner);

    void SetBounds(int left, int top, int width, int height);
    void SetModalResult(int value) { modalResult_ = value; }

    TNotifyEvent OnClick;

private:
    void Click();

    TForm* owner_;
    int modalResult_ = 0;
};

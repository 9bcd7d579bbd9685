// SPDX-License-Identifier: MIT
// The about window: who made the game, and a button that closes it.
#pragma once

#include "TButton.h"
#include "TEdit.h"
#include "TForm.h"

#include <memory>

class Tsobre : public TForm {
public:
    Tsobre();
    ~Tsobre() override;

    std::unique_ptr<TEdit> Edit1;
    std::unique_ptr<TButton> Button1;

    void Button1Click(TObject* Sender);
};

extern Tsobre* sobre;

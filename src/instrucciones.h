// SPDX-License-Identifier: MIT
// The instructions dialog: how to play, and a button that closes it.
#pragma once

#include "TBevel.h"
#include "TButton.h"
#include "TForm.h"
#include "TMemo.h"

#include <memory>

class Tinstrucc : public TForm {
public:
    Tinstrucc();
    ~Tinstrucc() override;

    std::unique_ptr<TButton> cerrar;
    std::unique_ptr<TBevel> Bevel1;
    std::unique_ptr<TMemo> Memo1;

    void cerrarClick(TObject* Sender);
};

extern Tinstrucc* instrucc;

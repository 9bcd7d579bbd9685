// SPDX-License-Identifier: MIT
// An etched frame drawn around other controls; it takes no input.
#pragma once

#include "TWinControl.h"

#include <QFrame>

class TBevel : public TWinControl<QFrame> {
public:
    explicit TBevel(TForm* Owner);
};

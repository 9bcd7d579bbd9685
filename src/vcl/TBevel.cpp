// SPDX-License-Identifier: MIT
#include "TBevel.h"

// Draws a sunken box that lets mouse events through to whatever lies beneath.
TBevel::TBevel(TForm* Owner) : TWinControl(Owner)
{
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

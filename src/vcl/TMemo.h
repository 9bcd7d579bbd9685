// SPDX-License-Identifier: MIT
// A text box of several lines that wraps long lines at blanks and never
// scrolls sideways. Tab moves the focus on; Enter starts a new line.
#pragma once

#include "TWinControl.h"

#include <QPlainTextEdit>
#include <QStringList>

class TMemo : public TWinControl<QPlainTextEdit> {
public:
    explicit TMemo(TForm* Owner);

    void SetLines(const QStringList& lines);
};

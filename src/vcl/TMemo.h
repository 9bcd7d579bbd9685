// A text box of several lines that wraps long lines at blanks and never
// scrolls sideways. Tab moves the focus on; Enter starts a new line.
#pragma once

#include "TObject.h"

#include <QPlainTextEdit>
#include <QStringList>

class TForm;

class TMemo : public QPlainTextEdit, public TObject {
public:
    explicit TMemo(TForm* Owner);

    void SetBounds(int left, int top, int width, int height);
    void SetLines(const QStringList& lines);

private:
    TForm* owner_;
};

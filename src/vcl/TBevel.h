// An etched frame drawn around other controls; it takes no input.
#pragma once

#include "TObject.h"

#include <QFrame>

class TForm;

class TBevel : public QFrame, public TObject {
public:
    explicit TBevel(TForm* Owner);

    void SetBounds(int left, int top, int width, int height);

private:
    TForm* owner_;
};

// SPDX-License-Identifier: MIT
// A window's menu bar. Items with a submenu open it; the others are commands
// on the bar itself.
#pragma once

#include "TObject.h"

#include <memory>

class QFont;
class QMenuBar;
class TMenuItem;

class TMainMenu : public TObject {
public:
    TMainMenu();
    ~TMainMenu() override;

    void Add(TMenuItem* Item);
    QMenuBar* Bar() const { return bar_.get(); }
    // The drop-downs are windows of their own: they take the window's font
    // only when given it.
    void SetFont(const QFont& font);

private:
    std::unique_ptr<QMenuBar> bar_;
};

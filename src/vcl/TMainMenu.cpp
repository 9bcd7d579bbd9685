// SPDX-License-Identifier: MIT
#include "TMainMenu.h"

#include "TMenuItem.h"

#include <QMenu>
#include <QMenuBar>

namespace {
void GiveFont(const QList<QAction*>& actions, const QFont& font)
{
    for (const QAction* action : actions) {
        if (QMenu* submenu = action->menu()) {
            submenu->setFont(font);
            GiveFont(submenu->actions(), font);
        }
    }
}
}  // namespace

TMainMenu::TMainMenu() : bar_(std::make_unique<QMenuBar>())
{
    // Kept inside the window, so the playfield's size is the same on every desktop.
    bar_->setNativeMenuBar(false);
}

TMainMenu::~TMainMenu() = default;

void TMainMenu::Add(TMenuItem* Item)
{
    if (Item->Submenu())
        bar_->addMenu(Item->Submenu());
    else
        bar_->addAction(Item->Action());
}

void TMainMenu::SetFont(const QFont& font)
{
    bar_->setFont(font);
    GiveFont(bar_->actions(), font);
}

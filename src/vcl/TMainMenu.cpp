// SPDX-License-Identifier: MIT
#include "TMainMenu.h"

#include "TMenuItem.h"

#include <QMenu>
#include <QMenuBar>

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

// SPDX-License-Identifier: MIT
#include "TMenuItem.h"

#include "Dispatch.h"

#include <QAction>
#include <QMenu>

// Wraps a QAction whose trigger fires OnClick, and creates a submenu at the first Add.
TMenuItem::TMenuItem(const QString& Caption) : action_(std::make_unique<QAction>(Caption))
{
    QObject::connect(action_.get(), &QAction::triggered, action_.get(), [this] { Fire(OnClick, this); });
}

TMenuItem::~TMenuItem() = default;

void TMenuItem::Add(TMenuItem* Item)
{
    // TMainMenu::Add looks for the submenu when called, so items go in here before this one joins
    // the bar.
    if (!submenu_)
        submenu_ = std::make_unique<QMenu>(Caption());
    submenu_->addAction(Item->Action());
}

QString TMenuItem::Caption() const
{
    return action_->text();
}

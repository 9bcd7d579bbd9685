// SPDX-License-Identifier: MIT
#include "TMenuItem.h"

#include "Dispatch.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {
// A command on the menu bar lets go of its highlight before it runs: one that
// opens a dialog runs until the dialog closes, and the bar would show it
// chosen all that while.
void ReleaseBars(const QAction* action)
{
    for (QObject* shownIn : action->associatedObjects()) {
        if (auto* bar = qobject_cast<QMenuBar*>(shownIn))
            bar->setActiveAction(nullptr);
    }
}
}  // namespace

TMenuItem::TMenuItem(const QString& Caption) : action_(std::make_unique<QAction>(Caption))
{
    QObject::connect(action_.get(), &QAction::triggered, action_.get(), [this] {
        ReleaseBars(action_.get());
        Fire(OnClick, this);
    });
}

TMenuItem::~TMenuItem() = default;

void TMenuItem::Add(TMenuItem* Item)
{
    if (!submenu_)
        submenu_ = std::make_unique<QMenu>(Caption());
    submenu_->addAction(Item->Action());
}

QString TMenuItem::Caption() const
{
    return action_->text();
}

// SPDX-License-Identifier: MIT
#include "TMainMenu.h"

#include "TMenuItem.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace {
// GNOME 48's compositor (mutter 48) gives the keyboard to a menu opened with
// Alt and a letter while Alt is still down, and goes on reporting Alt held
// to that menu after it is let go (its wl_keyboard sends no new modifiers):
// Escape then comes as Alt+Escape, which a QMenu leaves alone, and the menu
// stayed open. GNOME 43 and the other desktops report the release. A menu
// has no use of its own for Escape with a modifier: it closes as on Escape.
class EscapeClosesMenu : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() == Qt::NoModifier)
            return false;
        QKeyEvent plain(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(watched, &plain);
        return true;
    }
};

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
    if (QMenu* submenu = Item->Submenu()) {
        submenu->installEventFilter(new EscapeClosesMenu(submenu));
        bar_->addMenu(submenu);
    } else
        bar_->addAction(Item->Action());
}

void TMainMenu::SetFont(const QFont& font)
{
    bar_->setFont(font);
    GiveFont(bar_->actions(), font);
}

// SPDX-License-Identifier: MIT
#include "HeldModifiers.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace {
HeldModifiers* s_watcher = nullptr;
}  // namespace

HeldModifiers::HeldModifiers(QObject* parent) : QObject(parent)
{
}

void HeldModifiers::Install()
{
    if (s_watcher)
        return;
    s_watcher = new HeldModifiers(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(s_watcher);
}

bool HeldModifiers::AnyHeld()
{
    return s_watcher && QGuiApplication::queryKeyboardModifiers() != Qt::NoModifier;
}

void HeldModifiers::WhenLetGo(QObject* context, std::function<void()> then)
{
    if (!AnyHeld()) {
        then();
        return;
    }
    s_watcher->waiting_.emplace_back(context, std::move(then));
}

bool HeldModifiers::eventFilter(QObject* watched, QEvent* event)
{
    if (waiting_.empty())
        return false;
    // A modifier is let go with a key's release, seen unless it went to the
    // window that the dialog blocks, before the dialog became active; or in
    // another application's window, once this one has lost the keyboard.
    const QEvent::Type type = event->type();
    const bool released = (type == QEvent::KeyRelease || type == QEvent::WindowActivate) && !AnyHeld();
    const bool keyboardLost = type == QEvent::ApplicationStateChange && watched == QCoreApplication::instance()
        && static_cast<const QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive;
    if (released || keyboardLost)
        LetGo();
    return false;
}

void HeldModifiers::LetGo()
{
    auto waiting = std::exchange(waiting_, {});
    for (auto& [context, then] : waiting) {
        if (context)
            then();
    }
}

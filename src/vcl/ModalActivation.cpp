// SPDX-License-Identifier: MIT
#include "ModalActivation.h"

#include "X11Window.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace {
ModalActivation* s_watcher = nullptr;

// Whether `modal` blocks `window`: every window but its own transient
// children.
bool Blocks(const QWindow* modal, const QWindow* window)
{
    for (const QWindow* w = window; w; w = w->transientParent()) {
        if (w == modal)
            return false;
    }
    return true;
}
}  // namespace

ModalActivation::ModalActivation(QObject* parent) : QObject(parent)
{
}

void ModalActivation::Install()
{
    if (s_watcher)
        return;
    s_watcher = new ModalActivation(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(s_watcher);
}

bool ModalActivation::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow())
        return false;
    // A minimized modal window is hidden and shown by the desktop: it stays
    // modal, and the window before it stays blocked.
    const bool ours = !event->spontaneous() && widget->isModal();
    if (event->type() == QEvent::Show && ours)
        Opened(widget);
    else if (event->type() == QEvent::Hide && ours)
        Closed(widget);
    else if (event->type() == QEvent::WindowActivate)
        Activated(widget);
    return false;
}

void ModalActivation::Opened(QWidget* modal)
{
    const auto known = std::ranges::find(before_, modal, [](const auto& pair) { return pair.first.data(); });
    if (known == before_.end())
        before_.emplace_back(modal, QApplication::activeWindow());
}

void ModalActivation::Closed(QWidget* modal)
{
    const auto known = std::ranges::find(before_, modal, [](const auto& pair) { return pair.first.data(); });
    if (known == before_.end())
        return;
    QPointer<QWidget> before = known->second;
    before_.erase(known);
    // Once Qt has let the window go from the modal window's hold.
    QTimer::singleShot(0, this, [before] {
        if (!before || !before->isVisible() || QApplication::activeWindow() == before)
            return;
        // KWin on X11 leaves the focus on a blocked window that the player
        // clicked, though Qt asks it to activate the modal window instead (as
        // openbox and icewm do of themselves). The window then gets no new
        // focus from the X server when the modal window closes, and Qt has
        // no active window: the menu's access keys would do nothing until
        // the player clicks the window again.
        if (X11Window::HasInputFocus(before->windowHandle()))
            X11Window::RepeatFocusIn(before->windowHandle());
        else
            before->activateWindow();
    });
}

void ModalActivation::Activated(QWidget* window)
{
    // On X11 Qt hands a blocked window's focus on to the modal window itself.
    // On Wayland, Qt 6.4 cannot tell the compositor that a dialog is modal
    // (6.8 can, with xdg-dialog-v1), and KWin 5.27 and GNOME 43 give the
    // keyboard to the blocked window the player clicked. Asked once per
    // activation: a compositor that refuses is not asked again. Asked after
    // Qt's own requests for the clicked window: KWin honours only the
    // activation token it handed out last. GNOME 43 honours a token sealed
    // with the serial of the click's press only, and Qt 6.4 seals it with
    // the last input event's: when the press and the release reach the game
    // together (as a synthetic click's do) GNOME refuses, and the dialog only
    // asks for attention (tests/e2e/repro/modal_click.sh).
    QWindow* modal = QGuiApplication::modalWindow();
    if (QGuiApplication::platformName() == QLatin1String("xcb") || !modal || !window->windowHandle())
        return;
    if (modal != window->windowHandle() && Blocks(modal, window->windowHandle()))
        QTimer::singleShot(0, modal, [modal] { modal->requestActivate(); });
}

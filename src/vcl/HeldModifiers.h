// SPDX-License-Identifier: MIT
// Alt and the other modifier keys, for a window that opens while one is held
// (the dialogs open on Alt with a letter): it gives the focus to its control
// once they are let go. A screen reader that takes the keys from the display
// server itself (Orca 48 on X11 does) may handle the letter's press only
// after the game has opened the window, and a focus already in place when it
// looks is taken in silence, never said; a focus that comes later is said.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

class HeldModifiers : public QObject {
public:
    // Watches the keys the application receives from now on.
    static void Install();
    // As the display tells it now, so that a release that went to another
    // window never leaves a key held here.
    static bool AnyHeld();
    // Runs `then` once no modifier is held (at once if none is), unless
    // `context` has gone by then.
    static void WhenLetGo(QObject* context, std::function<void()> then);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit HeldModifiers(QObject* parent);
    void LetGo();

    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting_;
};

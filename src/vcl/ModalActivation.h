// SPDX-License-Identifier: MIT
// Where the keyboard goes around a modal window (a dialog shown with
// ShowModal, the failure report): a window it blocks that the desktop makes
// active hands the activation on to it, and once it closes, the window that
// was active before it opened is active again.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

class ModalActivation : public QObject {
public:
    // Watches every window of the application from now on.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ModalActivation(QObject* parent);
    void Opened(QWidget* modal);
    void Closed(QWidget* modal);
    static void Activated(QWidget* window);

    // Each modal window on screen, with the window that was active before it.
    std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> before_;
};

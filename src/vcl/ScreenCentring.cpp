// SPDX-License-Identifier: MIT
#include "ScreenCentring.h"

#include <QEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

ScreenCentring::ScreenCentring(QWindow* window) : QObject(window), window_(window)
{
    window->installEventFilter(this);
}

void ScreenCentring::Begin(QWindow* window)
{
    (new ScreenCentring(window))->Centre();
}

void ScreenCentring::Centre()
{
    const QRect screen = window_->screen()->geometry();
    centredFor_ = window_->frameGeometry().size();
    window_->setFramePosition(QPoint(screen.x() + std::max(0, (screen.width() - centredFor_.width()) / 2),
        screen.y() + std::max(0, (screen.height() - centredFor_.height()) / 2)));
}

bool ScreenCentring::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched != window_)
        return false;
    if (type == QEvent::Hide) {
        deleteLater();
        return false;
    }
    // Margins that Qt worked out from a frame not yet sized come out negative.
    const QMargins margins = window_->frameMargins();
    const bool known = margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0;
    const bool placed = type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize;
    if (placed && known && window_->isExposed() && window_->frameGeometry().size() != centredFor_)
        Centre();
    return false;
}

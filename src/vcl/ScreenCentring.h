// SPDX-License-Identifier: MIT
// Centres a window's frame on its screen through the window's first showing.
// An X11 window manager frames a window only once it is mapped, and tells the
// frame's size when it is ready: KWin 5.27 exposes the window before it sets
// _NET_FRAME_EXTENTS, while its frame is still 1 by 1 pixels, and Qt's frame
// then reads as 1 by 1 (the frame's top left came out at the screen's
// centre) or as no frame at all (18 pixels low). So the window is centred
// again whenever the frame Qt knows changes size, until it is first hidden; a
// move by the player changes no size and stands.
#pragma once

#include <QObject>
#include <QSize>

class QWindow;

class ScreenCentring : public QObject {
public:
    // Centres `window` now, and again as its frame becomes known.
    static void Begin(QWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ScreenCentring(QWindow* window);
    void Centre();

    QWindow* window_;
    QSize centredFor_;
};

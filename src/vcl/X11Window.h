// SPDX-License-Identifier: MIT
// What the window layer tells an X11 window manager, or asks the X server,
// beyond what Qt does itself. Each does nothing unless the game runs on
// Qt's X11 platform (xcb).
#pragma once

class QString;
class QWindow;

namespace X11Window {
// Names the window's desktop entry (APP_ID.desktop) for KWin, which ties the
// window to its launcher's name and icon by it.
void NameDesktopFile(QWindow* window, const QString& appId);
// Whether the X server's keyboard focus is on the window itself.
bool HasInputFocus(const QWindow* window);
// Tells Qt again that the window has the keyboard focus, as the X server
// would have when it gave it the focus.
void RepeatFocusIn(const QWindow* window);
// From now on each window of the application is of the type its widget asks
// the window manager for (_NET_WM_WINDOW_TYPE: a drop-down menu, a popup
// menu...) each time its native window is made.
void KeepWindowTypes();
}  // namespace X11Window

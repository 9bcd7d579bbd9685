// SPDX-License-Identifier: MIT
#include "X11Window.h"

#include <QGuiApplication>
#include <QEvent>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {
xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Qt 6.4 gives an X11 window the type that its widget's window-type
// attributes ask for when one of them changes, and means to when it makes
// the widget's native window, but does so before the window is there: the
// type is lost. A menu's native window is made anew each time it opens, so
// the menu bar's drop-down was a plain window to the window manager from its
// second opening on, and the credits' context menu always (a bare Qt program
// shows it: tests/e2e/repro/menu_type.sh); mutter keeps no menu in its list
// of windows then, and shadows or fades of menus pass them by. Setting an
// attribute again once the new window is there, before it is shown, types
// it. Debian 13's Qt 6.8 types the drop-down itself.
class WindowTypes : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::WinIdChange || !widget || !widget->isWindow() || !widget->internalWinId())
            return false;
        for (int type = Qt::WA_X11NetWmWindowTypeDesktop; type <= Qt::WA_X11NetWmWindowTypeDND; ++type) {
            const auto attribute = static_cast<Qt::WidgetAttribute>(type);
            if (widget->testAttribute(attribute)) {
                widget->setAttribute(attribute, false);
                widget->setAttribute(attribute, true);
                break;
            }
        }
        return false;
    }
};

WindowTypes* s_types = nullptr;

xcb_atom_t Atom(xcb_connection_t* x, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}
}  // namespace

void X11Window::NameDesktopFile(QWindow* window, const QString& appId)
{
    xcb_connection_t* x = Connection();
    if (!x || appId.isEmpty())
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t property = Atom(x, "_KDE_NET_WM_DESKTOP_FILE");
    const xcb_atom_t utf8 = Atom(x, "UTF8_STRING");
    // Qt 6.8 sets it itself, Qt 6.4 does not; a window that has it keeps it.
    const Reply<xcb_get_property_reply_t> present(
        xcb_get_property_reply(x, xcb_get_property(x, 0, id, property, XCB_ATOM_ANY, 0, 0), nullptr), &std::free);
    if (!property || !utf8 || (present && present->type != XCB_ATOM_NONE))
        return;
    const QByteArray value = appId.toUtf8();
    xcb_change_property(
        x, XCB_PROP_MODE_REPLACE, id, property, utf8, 8, static_cast<uint32_t>(value.size()), value.constData());
    xcb_flush(x);
}

bool X11Window::HasInputFocus(const QWindow* window)
{
    xcb_connection_t* x = Connection();
    if (!x)
        return false;
    const Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr), &std::free);
    return focus && focus->focus == static_cast<xcb_window_t>(window->winId());
}

void X11Window::RepeatFocusIn(const QWindow* window)
{
    xcb_connection_t* x = Connection();
    if (!x)
        return;
    xcb_focus_in_event_t event{};
    event.response_type = XCB_FOCUS_IN;
    event.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    event.event = static_cast<xcb_window_t>(window->winId());
    event.mode = XCB_NOTIFY_MODE_NORMAL;
    xcb_send_event(x, 0, event.event, XCB_EVENT_MASK_FOCUS_CHANGE, reinterpret_cast<const char*>(&event));
    xcb_flush(x);
}

void X11Window::KeepWindowTypes()
{
    if (s_types || !Connection())
        return;
    s_types = new WindowTypes(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(s_types);
}

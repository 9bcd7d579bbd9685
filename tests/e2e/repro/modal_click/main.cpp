// SPDX-License-Identifier: MIT
// A bare Qt window and an application-modal dialog of it, nothing of the
// game. When the compositor gives the window the dialog blocks the keyboard,
// the program asks for the dialog's activation, as Qt's X11 platform does of
// itself; Qt seals the request with the serial of the last input event.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
class HandOn : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        QWindow* modal = QGuiApplication::modalWindow();
        if (event->type() == QEvent::WindowActivate && widget && widget->isWindow() && modal
            && widget->windowHandle() != modal)
            QTimer::singleShot(0, modal, [modal] { modal->requestActivate(); });
        return false;
    }
};
}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.installEventFilter(new HandOn);
    QWidget window;
    window.setWindowTitle(QStringLiteral("modal-click"));
    window.resize(600, 400);
    window.show();
    QDialog dialog(&window);
    dialog.setWindowTitle(QStringLiteral("modal-click dialog"));
    dialog.resize(200, 100);
    QTimer::singleShot(500, &dialog, &QDialog::exec);
    return QApplication::exec();
}

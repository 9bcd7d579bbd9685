// SPDX-License-Identifier: MIT
// A bare Qt window with a menu bar, nothing of the game: Alt+F opens its
// menu, and Escape should close it. Each key the menu and its window receive
// is written to standard error with the modifiers Qt was told of.
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <cstdio>

namespace {
class KeyLog : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            std::fprintf(stderr, "key 0x%x modifiers 0x%x to %s\n", unsigned(key->key()),
                unsigned(key->modifiers().toInt()), watched->metaObject()->className());
        }
        return false;
    }
};
}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.installEventFilter(new KeyLog);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("menu-escape"));
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Quit"), &app, &QApplication::quit);
    window.resize(400, 300);
    window.show();
    return QApplication::exec();
}

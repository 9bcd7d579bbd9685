// SPDX-License-Identifier: MIT
// A bare Qt window with a menu bar and an edit box, nothing of the game:
// Alt+F opens its menu, a right click on the box the box's context menu.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("menu-type"));
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Quit"), &app, &QApplication::quit);
    window.setCentralWidget(new QLineEdit);
    window.resize(400, 100);
    window.show();
    return QApplication::exec();
}

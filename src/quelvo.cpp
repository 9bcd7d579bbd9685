// SPDX-License-Identifier: MIT
// Tarquel: a ball, a paddle moved with "g" and "h", and three lives.
#include "DesktopCheck.h"
#include "DesktopPlatform.h"
#include "TApplication.h"
#include "acercade.h"
#include "frm_quelvaro.h"
#include "instrucciones.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Without a desktop the game says so and ends, before Qt would abort.
    if (const auto problem
        = DesktopCheck::Problem(DesktopCheck::Environment::Current(argc, argv), DesktopCheck::Openers::Real())) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return DesktopCheck::kExitCode;
    }
    // The desktop finds the running game's launcher by these: the app id on
    // Wayland, the window class on X11. Qt builds the X11 class and the name
    // that screen readers announce from the application name. No display
    // name: Qt would append it to every caption.
    QApplication::setApplicationName(QStringLiteral(TARQUEL_WM_CLASS));
    QGuiApplication::setDesktopFileName(QStringLiteral(TARQUEL_APP_ID));
    DesktopPlatform::Choose();
    QApplication qt(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/art/icon.png")));

    Application->Initialize();
    Application->CreateForm(form1);
    Application->CreateForm(instrucc);
    Application->CreateForm(sobre);
    Application->Run();
    // Destroying the windows stops the timer and silences the sound still
    // playing; the sound service itself ends at exit, before the libraries
    // beneath it are unloaded (src/sound/README.md, "The end at exit").
    Application->DestroyForms();
    return 0;
}

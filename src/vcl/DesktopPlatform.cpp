// SPDX-License-Identifier: MIT
#include "DesktopPlatform.h"

#include <QDir>
#include <QLibraryInfo>

namespace DesktopPlatform {

// GNOME's compositor draws no frame around a Wayland client, and before Qt
// 6.8, whose Wayland client added an Adwaita title bar (the "adwaita"
// decoration plugin), Qt draws its basic one: a gradient bar unlike every
// other window on the screen, with minimize and maximize boxes even on the
// fixed instructions dialog. As an X11 program on GNOME's Xwayland the game
// gets mutter's own frame, as every Qt 5 program did on GNOME ("Ignoring
// XDG_SESSION_TYPE=wayland on Gnome", qguiapplication.cpp, Qt 5.15), and
// Wayland is tried if X11 cannot be. The price is on a scaled screen: mutter
// 43 scales an X11 window up from Qt's drawing at 100 %, softer than Qt's
// own Wayland drawing at 200 %. Other desktops draw frames for their
// Wayland clients, and a newer Qt draws GNOME's: Wayland stays.
QByteArray For(const QProcessEnvironment& environment, bool qtDrawsGnomeTitleBars)
{
    const auto has = [&](const char* name) { return !environment.value(QLatin1String(name)).isEmpty(); };
    const bool gnome = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP"))
                           .split(QLatin1Char(':'))
                           .contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
    const bool wayland
        = has("WAYLAND_DISPLAY") || environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
    if (has("QT_QPA_PLATFORM") || !gnome || !wayland || !has("DISPLAY") || qtDrawsGnomeTitleBars)
        return {};
    return QByteArrayLiteral("xcb;wayland");
}

bool QtDrawsGnomeTitleBars()
{
    QStringList folders = qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& folder : folders) {
        const QDir decorations(folder + QStringLiteral("/wayland-decoration-client"));
        if (!decorations.entryList({QStringLiteral("*adwaita*")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

void Choose()
{
    const QByteArray platform = For(QProcessEnvironment::systemEnvironment(), QtDrawsGnomeTitleBars());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

}  // namespace DesktopPlatform

// SPDX-License-Identifier: MIT
// Which of Qt's platforms the game runs on, chosen before the application
// object exists: where Qt's own choice would not look at home on the
// desktop, the game asks for another one.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

namespace DesktopPlatform {

// Sets QT_QPA_PLATFORM for this process where the game chooses; leaves Qt's
// own choice everywhere else, and a platform the player named.
void Choose();

// The platform list the game asks for in that environment, given whether
// Qt's Wayland client draws GNOME's own title bars; empty for Qt's choice.
QByteArray For(const QProcessEnvironment& environment, bool qtDrawsGnomeTitleBars);

// Whether the Wayland client of the Qt in use has its Adwaita title bar.
bool QtDrawsGnomeTitleBars();

}  // namespace DesktopPlatform

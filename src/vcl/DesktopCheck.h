// SPDX-License-Identifier: MIT
// Whether the game can reach a desktop to open its window on, asked before
// Qt is: a Qt that finds no display prints that no platform plugin could be
// initialized, advises reinstalling the program, and aborts with a core
// dump. The game says instead, in one line, what is missing.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace DesktopCheck {

// What decides where Qt opens its windows.
struct Environment {
    std::optional<std::string> platform{};        // QT_QPA_PLATFORM, or Qt's -platform argument
    std::optional<std::string> display{};         // DISPLAY, or Qt's -display argument
    std::optional<std::string> waylandDisplay{};  // WAYLAND_DISPLAY
    std::optional<std::string> runtimeDir{};      // XDG_RUNTIME_DIR, where Wayland sockets lie
    bool waylandSocket = false;                   // WAYLAND_SOCKET: a connection handed over
    bool waylandSession = false;                  // XDG_SESSION_TYPE=wayland

    static Environment Current(int argc, char** argv);
};

// Whether a display answers: an X display by its name, a Wayland
// compositor by its socket's path.
struct Openers {
    std::function<bool(const std::string& display)> x11;
    std::function<bool(const std::string& socketPath)> wayland;

    static Openers Real();
};

// The line to print when no display that Qt would try answers; nothing
// when one does, or when Qt is asked for a platform that needs none
// (offscreen, vnc, eglfs...).
std::optional<std::string> Problem(const Environment& env, const Openers& open);

// The exit code then: what a shell takes for a failure, and what GTK's
// programs give when they cannot open a display.
constexpr int kExitCode = 1;

}  // namespace DesktopCheck

// SPDX-License-Identifier: MIT
#include "DesktopCheck.h"

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace DesktopCheck {

namespace {

std::optional<std::string> Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Qt takes its own arguments as "-name value", and "--name value" alike.
std::optional<std::string> QtArgument(int argc, char** argv, const char* name)
{
    std::optional<std::string> value;
    for (int i = 1; i + 1 < argc; ++i) {
        const char* arg = argv[i][0] == '-' && argv[i][1] == '-' ? argv[i] + 1 : argv[i];
        if (arg[0] == '-' && std::strcmp(arg + 1, name) == 0)
            value = argv[i + 1];
    }
    return value;
}

bool OpensX11(const std::string& display)
{
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool open = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return open;
}

bool OpensWayland(const std::string& socketPath)
{
    sockaddr_un address{};
    if (socketPath.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool open = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return open;
}

// The platforms Qt would try, in the two kinds that need a display server;
// nothing when it is asked for any other.
struct Tries {
    bool x11 = false, wayland = false;
};

std::optional<Tries> PlatformsTried(const Environment& env)
{
    if (!env.platform || env.platform->empty()) {
        // Qt tries Wayland first when a session or a compositor names it,
        // then X11.
        const bool named = (env.waylandDisplay && !env.waylandDisplay->empty()) || env.waylandSocket;
        return Tries{true, named || env.waylandSession};
    }
    Tries tries;
    size_t start = 0;
    while (start <= env.platform->size()) {
        const size_t end = std::min(env.platform->find(';', start), env.platform->size());
        const std::string entry = env.platform->substr(start, end - start);
        const std::string name = entry.substr(0, entry.find(':'));  // options follow a colon
        if (name == "xcb")
            tries.x11 = true;
        else if (name.rfind("wayland", 0) == 0)
            tries.wayland = true;
        else
            return std::nullopt;
        start = end + 1;
    }
    return tries;
}

// Where libwayland's wl_display_connect looks: WAYLAND_DISPLAY, "wayland-0"
// unless set, as a path of its own or in XDG_RUNTIME_DIR.
std::optional<std::string> WaylandSocketPath(const Environment& env)
{
    const std::string name = env.waylandDisplay.value_or("wayland-0");
    if (name.empty())
        return std::nullopt;
    if (name[0] == '/')
        return name;
    if (!env.runtimeDir || env.runtimeDir->empty())
        return std::nullopt;
    return *env.runtimeDir + "/" + name;
}

std::string Quoted(const std::string& name)
{
    return "«" + name + "»";
}

// Why the X display Qt would open does not answer, or nothing when it does.
std::optional<std::string> X11Problem(const Environment& env, const Openers& open)
{
    if (!env.display)
        return "DISPLAY no está definida";
    if (env.display->empty())
        return "DISPLAY está vacía";
    if (open.x11(*env.display))
        return std::nullopt;
    return "no se pudo abrir la pantalla " + Quoted(*env.display) + " de DISPLAY";
}

std::optional<std::string> WaylandProblem(const Environment& env, const Openers& open)
{
    // A compositor's own connection, handed over, is not ours to try.
    if (env.waylandSocket)
        return std::nullopt;
    const std::optional<std::string> path = WaylandSocketPath(env);
    if (path && open.wayland(*path))
        return std::nullopt;
    const std::string what = env.waylandDisplay
        ? "no se pudo abrir la pantalla " + Quoted(*env.waylandDisplay) + " de WAYLAND_DISPLAY"
        : "WAYLAND_DISPLAY no está definida y no hay pantalla «wayland-0»";
    if (!path && !env.waylandDisplay.value_or("wayland-0").empty())
        return what + ": XDG_RUNTIME_DIR no está definida";
    return what;
}

std::string Line(const std::vector<std::string>& why, const Environment& env)
{
    std::string line = "Tarquel: el juego necesita un escritorio gráfico y no encuentra ninguno (";
    if (why == std::vector<std::string>{"DISPLAY no está definida", "WAYLAND_DISPLAY no está definida"}) {
        line += "ni DISPLAY ni WAYLAND_DISPLAY están definidas";
    } else {
        for (size_t i = 0; i < why.size(); ++i)
            line += (i ? "; " : "") + why[i];
    }
    if (env.platform && !env.platform->empty())
        line += "; plataforma de Qt " + Quoted(*env.platform);
    return line + ")";
}

}  // namespace

Environment Environment::Current(int argc, char** argv)
{
    Environment env;
    env.platform = QtArgument(argc, argv, "platform");
    if (!env.platform)
        env.platform = Variable("QT_QPA_PLATFORM");
    env.display = QtArgument(argc, argv, "display");
    if (!env.display)
        env.display = Variable("DISPLAY");
    env.waylandDisplay = Variable("WAYLAND_DISPLAY");
    env.runtimeDir = Variable("XDG_RUNTIME_DIR");
    env.waylandSocket = Variable("WAYLAND_SOCKET").has_value();
    env.waylandSession = Variable("XDG_SESSION_TYPE") == "wayland";
    return env;
}

Openers Openers::Real()
{
    return {OpensX11, OpensWayland};
}

std::optional<std::string> Problem(const Environment& env, const Openers& open)
{
    const std::optional<Tries> tries = PlatformsTried(env);
    if (!tries)
        return std::nullopt;
    std::vector<std::string> why;
    if (tries->x11) {
        const std::optional<std::string> problem = X11Problem(env, open);
        if (!problem)
            return std::nullopt;
        why.push_back(*problem);
    }
    if (tries->wayland) {
        const std::optional<std::string> problem = WaylandProblem(env, open);
        if (!problem)
            return std::nullopt;
        why.push_back(*problem);
    } else if (!env.platform || env.platform->empty()) {
        // Either variable would do: say that the other one is missing too.
        why.push_back(env.waylandDisplay ? "WAYLAND_DISPLAY está vacía" : "WAYLAND_DISPLAY no está definida");
    }
    return Line(why, env);
}

}  // namespace DesktopCheck

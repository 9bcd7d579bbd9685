// SPDX-License-Identifier: MIT
// The check for a desktop before Qt starts: which displays it asks, as Qt
// would try them, and what it says when none answers.
#include "DesktopCheck.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <set>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using DesktopCheck::Environment;

const std::string kLead = "Tarquel: el juego necesita un escritorio gráfico y no encuentra ninguno (";

struct Case {
    const char* name;
    Environment env{};
    std::set<std::string> answering{};  // X display names and Wayland socket paths
    std::optional<std::string> said{};  // inside the parentheses; nothing: the game starts
};

const Case kCases[] = {
    {.name = "NothingSet", .env = {}, .said = "ni DISPLAY ni WAYLAND_DISPLAY están definidas"},
    {.name = "X11Answers", .env = {.display = ":1"}, .answering = {":1"}},
    {.name = "X11Silent",
        .env = {.display = ":1"},
        .said = "no se pudo abrir la pantalla «:1» de DISPLAY; WAYLAND_DISPLAY no está definida"},
    {.name = "DisplayEmpty", .env = {.display = ""}, .said = "DISPLAY está vacía; WAYLAND_DISPLAY no está definida"},
    {.name = "WaylandAloneAnswers",
        .env = {.waylandDisplay = "wayland-1", .runtimeDir = "/run/user/7"},
        .answering = {"/run/user/7/wayland-1"}},
    {.name = "WaylandSilentX11Answers",
        .env = {.display = ":1", .waylandDisplay = "wayland-1", .runtimeDir = "/run/user/7"},
        .answering = {":1"}},
    {.name = "BothSilent",
        .env = {.display = ":1", .waylandDisplay = "wayland-1", .runtimeDir = "/run/user/7"},
        .said = "no se pudo abrir la pantalla «:1» de DISPLAY; no se pudo abrir la pantalla «wayland-1» de "
                "WAYLAND_DISPLAY"},
    {.name = "WaylandByPath", .env = {.waylandDisplay = "/tmp/w/socket"}, .answering = {"/tmp/w/socket"}},
    {.name = "WaylandWithoutRuntimeDir",
        .env = {.waylandDisplay = "wayland-1"},
        .answering = {"/wayland-1", "wayland-1"},
        .said = "DISPLAY no está definida; no se pudo abrir la pantalla «wayland-1» de WAYLAND_DISPLAY: "
                "XDG_RUNTIME_DIR no está definida"},
    {.name = "WaylandSessionOnItsFirstSocket",
        .env = {.runtimeDir = "/run/user/7", .waylandSession = true},
        .answering = {"/run/user/7/wayland-0"}},
    {.name = "WaylandSessionWithoutCompositor",
        .env = {.runtimeDir = "/run/user/7", .waylandSession = true},
        .said = "DISPLAY no está definida; WAYLAND_DISPLAY no está definida y no hay pantalla «wayland-0»"},
    {.name = "ConnectionHandedOver", .env = {.waylandSocket = true}},
    {.name = "OffscreenNeedsNone", .env = {.platform = "offscreen"}},
    {.name = "ListEndingInOffscreen", .env = {.platform = "wayland;offscreen"}},
    {.name = "EmptyPlatformIsUnset", .env = {.platform = ""}, .said = "ni DISPLAY ni WAYLAND_DISPLAY están definidas"},
    {.name = "XcbAskedPassesOverWayland",
        .env = {.platform = "xcb", .waylandDisplay = "wayland-1", .runtimeDir = "/run/user/7"},
        .answering = {"/run/user/7/wayland-1"},
        .said = "DISPLAY no está definida; plataforma de Qt «xcb»"},
    {.name = "XcbWithOptions", .env = {.platform = "xcb:nograb", .display = ":1"}, .answering = {":1"}},
    {.name = "WaylandAskedOnItsFirstSocket",
        .env = {.platform = "wayland", .runtimeDir = "/run/user/7"},
        .answering = {"/run/user/7/wayland-0"}},
    {.name = "WaylandAskedWithoutCompositor",
        .env = {.platform = "wayland-egl", .display = ":1", .runtimeDir = "/run/user/7"},
        .answering = {":1"},
        .said = "WAYLAND_DISPLAY no está definida y no hay pantalla «wayland-0»; plataforma de Qt «wayland-egl»"},
    {.name = "EitherAskedEitherAnswers",
        .env = {.platform = "wayland;xcb", .display = ":1", .waylandDisplay = "wayland-1", .runtimeDir = "/r"},
        .answering = {"/r/wayland-1"}},
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class DesktopCheckCase : public testing::TestWithParam<Case> { };

TEST_P(DesktopCheckCase, AsksWhatQtWouldTry)
{
    const Case& c = GetParam();
    const auto answers = [&c](const std::string& name) { return c.answering.count(name) > 0; };
    const std::optional<std::string> said = DesktopCheck::Problem(c.env, {answers, answers});
    if (c.said) {
        EXPECT_EQ(said, kLead + *c.said + ")");
    } else {
        EXPECT_EQ(said, std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(Environments, DesktopCheckCase, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ the real ones

// Sets or unsets environment variables for one test, and puts them back.
class ScopedEnvironment {
public:
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DesktopCheckEnvironment, QtsArgumentsComeBeforeItsVariables)
{
    ScopedEnvironment scoped;
    scoped.Set("QT_QPA_PLATFORM", "xcb");
    scoped.Set("DISPLAY", ":3");
    scoped.Set("WAYLAND_DISPLAY", nullptr);
    scoped.Set("WAYLAND_SOCKET", nullptr);
    scoped.Set("XDG_SESSION_TYPE", "wayland");
    scoped.Set("XDG_RUNTIME_DIR", "/run/user/7");
    char program[] = "quelvo", platform[] = "--platform", offscreen[] = "offscreen";
    char* argv[] = {program, platform, offscreen, nullptr};
    const Environment withArgs = Environment::Current(3, argv);
    EXPECT_EQ(withArgs.platform, "offscreen");
    EXPECT_EQ(withArgs.display, ":3");
    EXPECT_EQ(withArgs.waylandDisplay, std::nullopt);
    EXPECT_EQ(withArgs.runtimeDir, "/run/user/7");
    EXPECT_TRUE(withArgs.waylandSession);
    EXPECT_FALSE(withArgs.waylandSocket);

    char display[] = "-display", name[] = ":5";
    char* argv2[] = {program, display, name, nullptr};
    const Environment plain = Environment::Current(3, argv2);
    EXPECT_EQ(plain.platform, "xcb");
    EXPECT_EQ(plain.display, ":5");
}

TEST(DesktopCheckOpeners, WaylandSocketAnswersWhileSomeoneListens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("wayland-test").toStdString();
    const auto opens = DesktopCheck::Openers::Real().wayland;
    EXPECT_FALSE(opens(path));

    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    EXPECT_TRUE(opens(path));
    close(listener);
    EXPECT_FALSE(opens(path));  // the file stays, and nobody answers
}

// A display number no X server of this machine listens on, neither at its
// socket file nor at the abstract socket of that name.
std::string FreeDisplay()
{
    QFile unixSockets("/proc/net/unix");
    const QByteArray listening = unixSockets.open(QIODevice::ReadOnly) ? unixSockets.readAll() : QByteArray();
    for (int n = 7000;; ++n) {
        const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(n);
        if (!QFile::exists(socket) && !listening.contains(socket + "\n"))
            return ":" + std::to_string(n);
    }
}

TEST(DesktopCheckOpeners, X11DisplayWithoutServerDoesNotAnswer)
{
    EXPECT_FALSE(DesktopCheck::Openers::Real().x11(FreeDisplay()));
}

}  // namespace

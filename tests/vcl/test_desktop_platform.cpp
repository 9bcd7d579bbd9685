// SPDX-License-Identifier: MIT
// The platform the game asks Qt for, by desktop and session.
#include "DesktopPlatform.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    std::initializer_list<std::pair<const char*, const char*>> variables;
    bool gnomeTitleBars;
    const char* platform;
};

const Case kCases[] = {
    {.name = "GnomeWaylandOldQtRunsOnXwayland",
        .variables = {{"XDG_CURRENT_DESKTOP", "GNOME"}, {"XDG_SESSION_TYPE", "wayland"},
            {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
        .gnomeTitleBars = false,
        .platform = "xcb;wayland"},
    {.name = "UbuntuGnomeCountsAsGnome",
        .variables = {{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
        .gnomeTitleBars = false,
        .platform = "xcb;wayland"},
    {.name = "TheSessionTypeAloneTellsWayland",
        .variables = {{"XDG_CURRENT_DESKTOP", "GNOME"}, {"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}},
        .gnomeTitleBars = false,
        .platform = "xcb;wayland"},
    {.name = "QtWithAdwaitaTitleBarsStaysOnWayland",
        .variables = {{"XDG_CURRENT_DESKTOP", "GNOME"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
        .gnomeTitleBars = true,
        .platform = ""},
    {.name = "ThePlayersPlatformIsKept",
        .variables = {{"XDG_CURRENT_DESKTOP", "GNOME"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"},
            {"QT_QPA_PLATFORM", "wayland"}},
        .gnomeTitleBars = false,
        .platform = ""},
    {.name = "KdeDrawsFramesItself",
        .variables = {{"XDG_CURRENT_DESKTOP", "KDE"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
        .gnomeTitleBars = false,
        .platform = ""},
    {.name = "GnomeWithoutXwaylandStaysOnWayland",
        .variables = {{"XDG_CURRENT_DESKTOP", "GNOME"}, {"WAYLAND_DISPLAY", "wayland-0"}},
        .gnomeTitleBars = false,
        .platform = ""},
    {.name = "GnomeOnX11IsLeftToQt",
        .variables = {{"XDG_CURRENT_DESKTOP", "GNOME"}, {"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}},
        .gnomeTitleBars = false,
        .platform = ""},
};

class DesktopPlatformFor : public testing::TestWithParam<Case> { };

TEST_P(DesktopPlatformFor, AsksForThePlatformThatLooksAtHome)
{
    QProcessEnvironment environment;
    for (const auto& [name, value] : GetParam().variables)
        environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    EXPECT_EQ(DesktopPlatform::For(environment, GetParam().gnomeTitleBars), QByteArray(GetParam().platform));
}

INSTANTIATE_TEST_SUITE_P(Sessions, DesktopPlatformFor, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

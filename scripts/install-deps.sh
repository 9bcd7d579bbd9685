#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that Tarquel needs, by group, on Debian 12
# (bookworm), 13 (trixie) or the coming release (forky, watched early):
#   scripts/install-deps.sh play        building and playing the game
#   scripts/install-deps.sh play headless  also the tests that a package
#                                       build runs (scripts/test-build-time.sh)
#   scripts/install-deps.sh play test   also every other test, fuzzing,
#                                       sanitizers, benchmarks and package checks
# With no group, both. Does nothing when they are all there; uses sudo when
# not run as root.
set -euo pipefail

# The names below are the same on every release it knows but where said; a
# release it does not know is refused before anything is installed.
codename=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
case $codename in
  bookworm | trixie | forky) ;;
  *)
    echo "$0: this is not Debian 12 (bookworm) or 13 (trixie) but '${codename:-unknown}';" \
      "install the packages named in this script by hand" >&2
    exit 1
    ;;
esac

# The compiler, CMake and make, Qt Widgets (whose CMake files ask for the GL headers),
# libsndfile and SDL2 for the sound module, xcb to ask an X server whether it
# answers before Qt starts and to tell KWin what Qt 6.4 does not, fonts for
# the window, and Qt's Wayland platform so that the game opens on Wayland
# desktops too.
play=(
  cmake make g++ pkg-config
  qt6-base-dev libgl-dev libxcb1-dev qt6-wayland fonts-dejavu-core fonts-liberation2
  libsndfile1-dev libsdl2-dev
)

# The tests that need no display, window manager or sound server: GoogleTest.
headless=(googletest libgtest-dev)

# Everything else: the virtual display (xvfb-run asks for xauth,
# which xvfb only recommends), window managers (GNOME's, mutter, with its
# title font, for the screenshots), a Wayland compositor and the
# tools that drive and read the real game; the accessibility bus and the Orca
# screen reader; the desktop files' and metainfo's checkers, AppStream's
# compose (with python3, whose web server hands it the screenshots, and
# gdk-pixbuf's SVG loader, librsvg2-common: AppStream 1.0's compose reads the
# scalable icon through it, and fails the whole component without it) and
# man, which checks the manual pages; the Debian package's builders
# (build-essential, which dpkg-buildpackage asks for, dpkg-dev, debhelper)
# and checker; Clang and its runtimes for fuzzing (the
# unversioned name follows each release's Clang), Valgrind; the X headers of
# the benchmarks' watchers and the soak's player; the style and script checks
# (git lists the scripts); the desktops' sound servers; KDE Plasma's window
# manager on Wayland and X11 with its Xwayland and Breeze frames, and what a
# Plasma desktop gives its programs: the Qt platform theme, the desktop
# portal's settings, and Qt's SVG image plugin for the theme's icons; GNOME
# Shell (Debian 13's only recommends Xwayland), and gjs, which stands in for
# the desktop portal's settings there.
test=(
  "${headless[@]}"
  xvfb xauth xdotool x11-utils imagemagick openbox icewm mutter fonts-cantarell weston xrestop
  at-spi2-core dbus-daemon orca
  desktop-file-utils appstream appstream-compose python3 librsvg2-common man-db build-essential dpkg-dev debhelper lintian
  clang libclang-rt-dev valgrind
  libx11-dev libxdamage-dev libxext-dev libxtst-dev
  clang-format shellcheck git
  pipewire wireplumber pipewire-pulse pulseaudio pulseaudio-utils libasound2-plugins
  kwin-wayland kwin-x11 xwayland kwin-style-breeze plasma-integration xdg-desktop-portal-gtk
  gnome-shell gjs
)
# Debian 12 keeps Qt's SVG plugins in the library's own package; KWin 6
# (Debian 13) scales its screen through kscreen-doctor, and X11 programs by
# the fonts' resolution (xrdb).
case $codename in
  bookworm) test+=(libqt6svg6) ;;
  *) test+=(qt6-svg-plugins libkscreen-bin x11-xserver-utils) ;;
esac

[ $# -gt 0 ] || set -- play test
packages=()
for group; do
  case $group in
    play) packages+=("${play[@]}") ;;
    headless) packages+=("${headless[@]}") ;;
    test) packages+=("${test[@]}") ;;
    *) echo "usage: $0 [play] [headless] [test]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
# shellcheck source=lib/apt.sh
source "$(dirname "$0")/lib/apt.sh"
apt_update "$sudo"
apt_install "$sudo" "${missing[@]}"

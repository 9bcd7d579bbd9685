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

# The names below are the same on every release it knows; a release it does
# not know is refused before anything is installed.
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
# libsndfile and SDL2 for the sound module, fonts for the window, and Qt's
# Wayland platform so that the game opens on Wayland desktops too.
play=(
  cmake make g++ pkg-config
  qt6-base-dev libgl-dev qt6-wayland fonts-dejavu-core fonts-liberation2
  libsndfile1-dev libsdl2-dev
)

# The tests that need no display, window manager or sound server: GoogleTest.
headless=(googletest libgtest-dev)

# Everything else: the virtual display (xvfb-run asks for xauth,
# which xvfb only recommends), window managers, a Wayland compositor and the
# tools that drive and read the real game; the accessibility bus and the Orca
# screen reader; the Debian package's builders (build-essential, which
# dpkg-buildpackage asks for, dpkg-dev, debhelper) and
# checker; Clang and its runtimes for fuzzing (the
# unversioned name follows each release's Clang), Valgrind; the X headers of
# the benchmarks' watchers and the soak's player; the style and script checks
# (git lists the scripts); the desktops' sound servers; GNOME Shell with
# Xwayland, which Debian 13's shell only recommends, and gjs, which stands in
# for the desktop portal's settings.
test=(
  "${headless[@]}"
  xvfb xauth xdotool x11-utils imagemagick openbox icewm weston xrestop
  at-spi2-core dbus-daemon orca
  desktop-file-utils appstream build-essential dpkg-dev debhelper lintian
  clang libclang-rt-dev valgrind
  libx11-dev libxdamage-dev libxext-dev libxtst-dev
  clang-format shellcheck git
  pipewire wireplumber pipewire-pulse pulseaudio pulseaudio-utils libasound2-plugins
  gnome-shell xwayland gjs
)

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

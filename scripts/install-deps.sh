#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages that building, running and testing Tarquel need.
# Does nothing when they are all there; uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake g++ pkg-config clang-format shellcheck
  qt6-base-dev libgl-dev fonts-dejavu-core fonts-liberation2
  libsndfile1-dev libsdl2-dev
  googletest libgtest-dev
  xvfb xdotool x11-utils imagemagick openbox icewm weston qt6-wayland xrestop
  clang libclang-rt-14-dev valgrind
  libx11-dev libxdamage-dev libxext-dev libxtst-dev
  desktop-file-utils appstream dpkg-dev fakeroot at-spi2-core dbus-daemon
  # the sound servers of the desktops, started privately by the sound tests
  pipewire wireplumber pipewire-pulse pulseaudio pulseaudio-utils libasound2-plugins
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the game with "cmake --install" under a prefix whose name needs
# quoting everywhere, checks the installed tree and its desktop entry, moves
# the tree to another prefix and plays the game there through its launcher,
# started from another folder. A staged install (DESTDIR) names the final
# prefix in its desktop entry.
# The staged tree is what a software centre's catalog is made from.
# Usage: test_install.sh CMAKE BUILD_DIR SOURCE_DIR VERSION
set -uo pipefail
cmake=$1
build_dir=$(realpath "$2")
source_dir=$(realpath "$3")
version=$4
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
needs desktop-file-validate appstreamcli python3 man identify Xvfb openbox xdotool xprop import convert compare

install_game() { "$cmake" --install "$build_dir" --component game "$@" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "the install failed"; exit 1; }; }

prefix="$work/Mis juegos \$HOME 'uno' \"dos\" %f \`tres\`"
install_game --prefix "$prefix"
check_installed "" "$prefix"
check "the licence is in the doc folder" same_file "$source_dir/LICENSE" "$prefix/share/doc/tarquel/copyright"

DESTDIR="$work/stage" install_game --prefix /opt/tarquel
check_installed "$work/stage" /opt/tarquel
check_composes "$work/stage" /opt/tarquel "$version"

moved="$work/moved \$prefix"
mv "$prefix" "$moved"
start_display
mkdir "$work/elsewhere"
check_plays_with_sounds "$work/elsewhere" "$moved/games/tarquel" "moved, through the launcher"
check_belongs_to_entry "$moved/share/applications/$app_id.desktop" "$moved/games/tarquel"

finish

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Shows a fault of GNOME 48 on Wayland with no game in it: a bare Qt window
# with a menu bar (menu_escape/) on GNOME Shell nested in Xvfb. Alt+F opens
# its menu; mutter hands the keyboard to the menu while Alt is still down,
# and after Alt is let go sends the menu no new modifiers, so Escape reaches
# Qt as Alt+Escape (WAYLAND_DEBUG shows no wl_keyboard.modifiers after the
# release) and the menu stays open. GNOME 43 reports the release. Not a
# test: it prints what happened and exits 0 either way.
# Usage: tests/e2e/repro/menu_escape.sh
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../../scripts/lib/xdisplay.sh
source "$here/../../../scripts/lib/xdisplay.sh"
# shellcheck source=../../../scripts/lib/gnome.sh
source "$here/../../../scripts/lib/gnome.sh"
needs cmake
cmake -S "$here/menu_escape" -B "$work/build" >/dev/null && cmake --build "$work/build" >/dev/null || exit 1
start_gnome
mkdir -m 700 "$work/runtime"
# shellcheck disable=SC2046  # one word a variable
(exec env $(gnome_env wayland) XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DEBUG=client "$work/build/menu_escape") \
  >"$work/log" 2>&1 &
pids+=($!)
up() { gnome_window menu-escape && [ "$win_focus" = 1 ]; }
menu_open() { gnome_windows | awk '$2 ~ /menu/ { found = 1 } END { exit !found }'; }
wait_until 30 up || { echo "the window never came up"; exit 1; }
xdotool key alt+f
wait_until 5 menu_open || { echo "Alt+F opened no menu"; exit 1; }
xdotool key Escape
sleep 1
echo "GNOME Shell $gnome_version, Qt $(dpkg-query -W -f='${Version}\n' 'libqt6core6*' 2>/dev/null | head -1)"
if menu_open; then echo "after Escape the menu is still open"; else echo "Escape closed the menu"; fi
echo "what the client was told, from the menu's grab on:"
sed -n '/xdg_popup[@#][0-9]*\.grab/,$p' "$work/log" | grep -E 'wl_keyboard[@#]|^key '

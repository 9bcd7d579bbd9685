#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Shows a fault of Qt 6.4 on X11 with no game in it: a bare Qt window with a
# menu bar and an edit box (menu_type/) under openbox in Xvfb. Qt makes a
# menu's window anew each time it opens, and gives the new window the type
# its widget asks for (_NET_WM_WINDOW_TYPE) only when an attribute changes
# after that: the menu bar's drop-down is a drop-down menu the first time,
# a plain "normal" window from then on, and the edit box's context menu,
# made anew each time, is a plain window every time. Window managers and
# compositors that treat menus as menus (mutter's window list, shadows,
# fades) pass them by. Not a test: it prints the types and exits 0 either
# way. The game types its menus again (src/vcl/X11Window.cpp).
# Usage: tests/e2e/repro/menu_type.sh
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../../scripts/lib/xdisplay.sh
source "$here/../../../scripts/lib/xdisplay.sh"
needs cmake openbox xdotool xprop xwininfo
cmake -S "$here/menu_type" -B "$work/build" >/dev/null && cmake --build "$work/build" >/dev/null || exit 1
start_display openbox
"$work/build/menu_type" >"$work/log" 2>&1 &
app=$!
pids+=("$app")
up() { window=$(xdotool search --onlyvisible --name '^menu-type$' 2>/dev/null | head -1); [ -n "$window" ]; }
wait_until 30 up || { echo "the window never came up"; exit 1; }
xdotool windowactivate --sync "$window" >/dev/null 2>&1
# popup: the application's shown override-redirect window, the menu.
popup() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    xwininfo -id "$w" | grep -q 'Override Redirect State: yes' && { menu=$w; return 0; }
  done
  return 1
}
closed() { ! xwininfo -id "$menu" >/dev/null 2>&1; }
# show WHAT KEYS...: opens a menu, prints its type, closes it.
show() {
  local what=$1
  shift
  "$@"
  if wait_until 10 popup; then
    echo "$what: $(xprop -id "$menu" _NET_WM_WINDOW_TYPE | sed 's/.*= //')"
    xdotool key Escape Escape
    wait_until 10 closed
  else
    echo "$what: no menu opened"
  fi
}
echo "Qt $(dpkg-query -W -f='${Version}\n' 'libqt6core6*' 2>/dev/null | head -1)"
for opening in first second third; do show "the File menu, $opening opening" xdotool key alt+f; done
# Two right clicks close together would be a double click: the second
# opening is by the Menu key.
show "the edit box's context menu, by a right click" xdotool mousemove --window "$window" 200 60 click 3
show "the edit box's context menu, by the Menu key" xdotool key Menu

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The dialogs on a Wayland desktop: the game as a native client of weston,
# whose X11 back end runs inside Xvfb so that xdotool's keys and clicks reach
# it. Weston's scene graph (weston-debug) tells where each window is and
# which one is on top. A click on the game never buries a dialog; the game
# takes no keys while one is open and takes them again once it is closed; a
# minimized about window keeps holding the game, and a signal still ends it
# with exit code 0.
# Usage: dialogs_weston.sh QUELVO SOUND_FOLDER
set -uo pipefail
quelvo=$(realpath "$1")
sounds=$(realpath "$2")

# shellcheck source=../../scripts/lib/xdisplay.sh
source "$(dirname "$0")/../../scripts/lib/xdisplay.sh"
needs Xvfb weston weston-debug xdotool import convert identify
[ -n "$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland*.so' -print -quit)" ] ||
  { echo "skipped: Qt's Wayland platform (qt6-wayland) is missing"; exit 77; }
start_xvfb
export XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=dummy
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No on-screen keyboard: weston would raise one over the about window's text.
# No animations: weston gives the keys back to the game only once a closed
# window has faded out.
printf '[input-method]\npath=/bin/true\n[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\n' \
  >"$work/weston.ini"
weston --config="$work/weston.ini" --backend=x11-backend.so --use-pixman --width=1000 --height=740 \
  --socket=tarquel-test --idle-time=0 --debug >"$work/weston.log" 2>&1 &
pids+=($!)
wait_until 10 test -S "$XDG_RUNTIME_DIR/tarquel-test" || { echo "weston did not start:"; cat "$work/weston.log"; exit 1; }
export WAYLAND_DISPLAY=tarquel-test
# Weston's window leaves a strip of the screen free: the pointer comes into it
# from there, or weston does not take it for its own.
xdotool mousemove 1015 755
sleep 0.2
xdotool mousemove 500 400

game='Tarquel  Ver 1.0      por el Taller de Juegos Tarquel'
instructions='Instrucciones del Juego Tarquel'
about='A cerca de..'

# toplevels: the windows on screen, the topmost first, as "LEFT TOP RIGHT
# BOTTOM CLIENT_LEFT CLIENT_TOP CLIENT_RIGHT CLIENT_BOTTOM TITLE" (the frame
# drawn by the game itself, and its opaque inside, the client area).
toplevels() {
  timeout 5 weston-debug scene-graph 2>/dev/null | sed -n "/role xdg_toplevel/{
    s/.*top-level window '\(.*\)' of .*/\1/; h; n
    s/.*position: (\(-*[0-9]*\), \(-*[0-9]*\)) -> (\(-*[0-9]*\), \(-*[0-9]*\)).*/\1 \2 \3 \4/; H; n
    s/.*opaque: (\(-*[0-9]*\), \(-*[0-9]*\)) -> (\(-*[0-9]*\), \(-*[0-9]*\)).*/\1 \2 \3 \4/; H
    x; s/\(.*\)\n\(.*\)\n\(.*\)/\2 \3 \1/; p}"
}
title_of() { cut -d' ' -f9-; }
on_top() { [ "$(toplevels | head -1 | title_of)" = "$1" ]; }
shown() { toplevels | title_of | grep -qxF "$1"; }
not_shown() { ! shown "$1"; }
# box TITLE: sets left, top, right, bottom, cx, cy, cr, cb for that window.
box() {
  local a b c d e f g h t
  while read -r a b c d e f g h t; do
    [ "$t" = "$1" ] && { left=$a top=$b right=$c bottom=$d cx=$e cy=$f cr=$g cb=$h; return 0; }
  done < <(toplevels)
  return 1
}
# The game's client area, from the screen weston draws into Xvfb at 0,0; and
# the keys to it, with the pointer over it so that weston has the X focus.
shoot_game() { box "$game" && import -window root -crop "$((cr - cx))x$((cb - cy))+$cx+$cy" +repage "$1"; }
focus_game() { box "$game" && xdotool mousemove $((cx + 100)) $((cy + 200)); }
popup_open() { timeout 5 weston-debug scene-graph 2>/dev/null | grep -q 'role xdg_popup'; }
no_popup() { ! popup_open; }
# takes_keys: Alt+J opens the game's menu, tried again while the keys may
# still be on their way to the game; Escape closes it again.
takes_keys() {
  for _ in 1 2 3 4 5; do
    xdotool key alt+j
    wait_until 3 popup_open && { xdotool key Escape; wait_until 10 no_popup; return; }
  done
  return 1
}
# ignores_keys: an h typed into the game moves nothing, and Alt+J after it
# opens nothing; keys_move_paddle_from seals it once the dialog is closed, and
# fails too if a late Alt+J opened the menu, which would take the keys.
ignores_keys() {
  local before
  before=$(paddle_left)
  xdotool key h alt+j; sleep 1
  no_popup && [ "$(paddle_left)" = "$before" ]
}
# click_game: a click inside the game, where no dialog covers it.
click_game() {
  local dialog=$1 x y
  box "$dialog" || return 1
  local d_left=$left d_top=$top d_right=$right d_bottom=$bottom
  box "$game" || return 1
  for y in $((bottom - 20)) $(((cy + bottom) / 2)) $((cy + 40)); do
    for x in $((cx + 20)) $(((left + right) / 2)) $((right - 20)); do
      { [ "$x" -lt 1000 ] && [ "$y" -lt 740 ] && [ "$y" -gt 40 ]; } || continue
      [ "$x" -ge "$d_left" ] && [ "$x" -le "$d_right" ] && [ "$y" -ge "$d_top" ] && [ "$y" -le "$d_bottom" ] && continue
      click_at "$x" "$y"
      sleep 0.5
      return 0
    done
  done
  echo "no place on the game outside the dialog"
  return 1
}
# press TITLE LEFT TOP: a click on that window's button at that client place.
press() { box "$1" && click_at $((cx + $2 + 10)) $((cy + $3 + 10)); }
# minimize TITLE: the minimize button of the title bar the game draws itself.
minimize() { box "$1" && click_at $((right - 64)) $((top + 14)); }
# click_at X Y: the pointer comes to rest over a window before the click.
click_at() { xdotool mousemove "$1" "$2"; sleep 0.3; xdotool click 1; }

(cd "$sounds" && QT_QPA_PLATFORM=wayland exec "$quelvo") >"$work/game.log" 2>&1 &
game_pid=$!
pids+=("$game_pid")
wait_until 15 shown "$game" || { echo "the game window never came up"; tail -20 "$work/game.log"; exit 1; }
box "$game"
xdotool mousemove $((cx + 100)) $((cy + 200))
check "the game takes keys" takes_keys

for which in instructions about; do
  if [ "$which" = instructions ]; then key=alt+i name=$instructions button="172 224"
  else key=alt+a name=$about button="112 96"; fi
  focus_game; at=$(paddle_left)
  xdotool key "$key"
  check "$which: opens on top" wait_until 10 on_top "$name"
  check "$which: a click on the game, outside the dialog" click_game "$name"
  check "$which: the click leaves it on top" on_top "$name"
  check "$which: the game takes no keys" ignores_keys
  # shellcheck disable=SC2086
  press "$name" $button
  check "$which: Cerrar closes it" wait_until 10 not_shown "$name"
  check "$which: g and h move the paddle 40 each: no key was only late" keys_move_paddle_from "$at"
  check "$which: the game takes keys again" takes_keys
done

xdotool key alt+a
wait_until 10 on_top "$about"
minimize "$about"
check "the about window minimized" wait_until 10 not_shown "$about"
box "$game"; xdotool mousemove $((cx + 100)) $((cy + 200))
check "minimized, it still holds the game" ignores_keys

kill -TERM "$game_pid"
wait "$game_pid"
check "SIGTERM with a minimized dialog: exit code 0" [ $? -eq 0 ]
finish

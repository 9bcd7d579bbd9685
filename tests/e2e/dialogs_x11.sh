#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The dialogs and the report under a real X11 window manager: a click on the
# game never buries a dialog, a minimized dialog stays modal, the windows open
# where they belong with the caption buttons they ask for, each menu is a menu
# to the window manager each time it opens, the report takes its caption
# from the program's name, and a signal ends the game with exit code 0.
# Usage: dialogs_x11.sh QUELVO SOUND_FOLDER [WINDOW_MANAGER]
set -uo pipefail
quelvo=$(realpath "$1")
sounds=$(realpath "$2")
wm=${3:-openbox}

source "$(dirname "$0")/../../scripts/lib/xdisplay.sh"
needs Xvfb "$wm" xdotool xprop xwininfo import compare convert identify
start_display "$wm"
export SDL_AUDIODRIVER=dummy  # the tests make no sound
export LC_ALL=C.UTF-8         # xprop writes a caption's accents only in a UTF-8 locale
set -m                        # so that the game, started in the background, takes SIGINT

instructions='^Instrucciones del Juego Tarquel$'
about='^A cerca de\.\.$'

mkdir "$work/with_sounds" "$work/no_sounds"
cp "$sounds"/golpe.wav "$sounds"/50puntos.wav "$sounds"/pierde.wav "$work/with_sounds/"

start_game() { launch_game "$1" "$work/game.log" "${2:-$quelvo}" || exit 1; }
dialog_up() { dialog=$(timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -1); [ -n "$dialog" ]; }
dialog_gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null; }
# geometry WINDOW: sets x, y (client) and w, h; frame: its frame's left, top, width, height.
geometry() {
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {X = $4} /Absolute upper-left Y/ {Y = $4}
    /^ +Width:/ {W = $2} /^ +Height:/ {H = $2} END {print X, Y, W, H}')
}
frame() {
  geometry "$1"
  local l=0 r=0 t=0 b=0
  read -r l r t b < <(xprop -id "$1" -notype _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
frame_at() { [ "$(frame "$1" | cut -d' ' -f1-$(($(wc -w <<<"$2"))))" = "$2" ]; }
transient_for_game() { [ "$(xprop -id "$1" WM_TRANSIENT_FOR | sed 's/.*# //')" = "$(printf '0x%x' "$win")" ]; }
# above_game WINDOW: later than the game window in the stacking order.
above_game() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g' |
    awk -v g="$(printf '0x%x' "$win")" -v d="$(printf '0x%x' "$1")" '$1 == g {seen = 1} $1 == d {above = seen} END {exit !above}'
}
state() { xprop -id "$1" WM_STATE | sed -n 's/.*window state: //p'; }
is_state() { [ "$(state "$1")" = "$2" ]; }
# The bottom strip of the game window, where the paddle is.
paddle_shot() { geometry "$win"; import -window root -crop "${w}x30+${x}+$((y + h - 30))" "$work/$1.png"; }
same_shots() { same_images "$work/$1.png" "$work/$2.png"; }
# blocked: a click on the game leaves the dialog on top, and an h typed there
# moves nothing; keys_move_paddle_from seals that once the dialog is closed.
click_game() { geometry "$win"; xdotool mousemove $((x + w - 10)) $((y + h - 40)) click 1; sleep 0.5; }
ignores_keys() {
  paddle_shot blocked_before; xdotool key --window "$win" h; sleep 0.5; paddle_shot blocked_after
  same_shots blocked_before blocked_after
}
# press_button DIALOG LEFT TOP: a click on the dialog's button at that client place.
press_button() { geometry "$1"; xdotool mousemove $((x + $2 + 10)) $((y + $3 + 10)) click 1; }
# mwm_functions WINDOW: the functions the window asks its frame for.
mwm_functions() { xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //' | cut -d, -f2 | tr -d ' '; }
asks() { (( ($(mwm_functions "$1") & $2) == $2 )); }
asks_not() { (( ($(mwm_functions "$1") & $2) == 0 )); }
minimize=0x8 maximize=0x10 close=0x20
within_one() { [ $(($1 - $2)) -ge -1 ] && [ $(($1 - $2)) -le 1 ]; }

# The game window low on the screen, so that no dialog covers its paddle.
start_game "$work/with_sounds"
# KWin ties an X11 window to its launcher's entry (and so its icon) by this.
check "the game names its desktop entry" \
  [ "$(xprop -id "$win" _KDE_NET_WM_DESKTOP_FILE)" = '_KDE_NET_WM_DESKTOP_FILE(UTF8_STRING) = "io.github.tarquel.Tarquel"' ]
xdotool windowmove --sync "$win" 380 290
screen_w=$(xwininfo -root | awk '/^ +Width:/{print $2}')
screen_h=$(xwininfo -root | awk '/^ +Height:/{print $2}')

for which in instructions about; do
  xdotool windowactivate --sync "$win" >/dev/null 2>&1
  at=$(paddle_left)
  if [ "$which" = instructions ]; then xdotool key alt+i; name=$instructions; button="172 224"
  else xdotool key alt+a; name=$about; button="112 96"; fi
  check "$which: opens" dialog_up "$name"
  check "$which: belongs to the game window" transient_for_game "$dialog"
  click_game
  check "$which: a click on the game leaves it on top" above_game "$dialog"
  check "$which: the game takes no keys" ignores_keys
  # shellcheck disable=SC2086
  press_button "$dialog" $button
  check "$which: Cerrar closes it" wait_until 5 dialog_gone "$name"
  check "$which: the game takes keys again, g and h 40 each" keys_move_paddle_from "$at"
done

xdotool key alt+i; dialog_up "$instructions"
# The window manager frames the dialog once it is on screen; the dialog then
# centres its frame.
centred() {
  read -r fx fy fw fh < <(frame "$dialog")
  within_one "$fx" $(((screen_w - fw) / 2)) && within_one "$fy" $(((screen_h - fh) / 2))
}
check "the instructions' frame centred within a pixel" wait_until 5 centred
echo "instructions frame: $fx,$fy ${fw}x$fh on ${screen_w}x$screen_h"
check "the instructions ask for a close box" asks "$dialog" $close
check "the instructions ask for no minimize or maximize box" asks_not "$dialog" $((minimize | maximize))
xdotool key Return; wait_until 5 dialog_gone "$instructions"

xdotool windowactivate --sync "$win" >/dev/null 2>&1; xdotool key alt+a; dialog_up "$about"
check "the about window's frame at 372,283" wait_until 5 frame_at "$dialog" "372 283"
fx=372 fy=283
check "the about window asks for minimize, maximize and close boxes" asks "$dialog" $((minimize | maximize | close))
# Some window managers minimize the game with its dialog; an h sent to the game
# meanwhile must not have moved the paddle once both are back.
paddle_shot before_minimize
at=$(paddle_left)
game_frame=$(frame "$win")
xdotool windowminimize "$dialog"
check "minimized" wait_until 5 is_state "$dialog" Iconic
xdotool key --window "$win" h
sleep 0.5
xdotool windowactivate "$dialog" 2>/dev/null
check "restored" wait_until 5 is_state "$dialog" Normal
# Restoring may be animated: the frame comes to rest where it was.
check "restored where it was" wait_until 5 frame_at "$dialog" "$fx $fy"
wait_until 5 frame_at "$win" "$game_frame"
paddle_shot after_restore
check "minimized, it kept the keys from the game" same_shots before_minimize after_restore
check "restored, still modal" ignores_keys
press_button "$dialog" 112 96; wait_until 5 dialog_gone "$about"
check "closed, g and h move the paddle 40 each: no h was only late" keys_move_paddle_from "$at"
xdotool windowactivate --sync "$win" >/dev/null 2>&1; xdotool key alt+a
check "reopened, it is shown as a window" dialog_up "$about"
check "reopened, not minimized" is_state "$dialog" Normal
press_button "$dialog" 112 96; wait_until 5 dialog_gone "$about"
xdotool windowactivate --sync "$win" >/dev/null 2>&1; pick_from_menu alt+j s
wait "$game_pid"

# The rest does not depend on the window manager: one run is enough.
[ "$wm" = openbox ] || { finish; exit; }

# Each menu tells the window manager what it is, each time it opens: Qt
# makes its window anew every time. popup_is TYPE: the game shows an
# override-redirect window, $popup, whose first type is TYPE. closed: that
# window is gone, not only hidden: Qt has let go of the pointer and keys.
popup_is() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null); do
    xwininfo -id "$w" | grep -q 'Override Redirect State: yes' || continue
    popup=$w
    [ "$(xprop -id "$w" _NET_WM_WINDOW_TYPE | sed -n 's/.*= \([A-Z_]*\).*/\1/p')" = "$1" ]
    return
  done
  return 1
}
closed() { ! xwininfo -id "$popup" >/dev/null 2>&1; }
start_game "$work/with_sounds"
for opening in first second third; do
  xdotool key alt+j
  check "the menu's $opening opening: a drop-down menu" wait_until 10 popup_is _NET_WM_WINDOW_TYPE_DROPDOWN_MENU
  xdotool key Escape Escape
  wait_until 10 closed
done
# The credits' context menu opens once with the mouse, once with the Menu
# key: two right clicks that close would be a double click.
xdotool key alt+a; dialog_up "$about"
geometry "$dialog"
for opening in "a right click:click 3" "the Menu key:key Menu"; do
  # shellcheck disable=SC2086  # xdotool's command and its argument
  xdotool mousemove $((x + 60)) $((y + 16)) ${opening#*:}
  check "the credits' context menu, opened by ${opening%%:*}: a popup menu" wait_until 10 popup_is _NET_WM_WINDOW_TYPE_POPUP_MENU
  xdotool key Escape
  wait_until 10 closed
done
press_button "$dialog" 112 96; wait_until 5 dialog_gone "$about"
kill -TERM "$game_pid"; wait "$game_pid"

# The report's caption under four program names, from a folder without sounds.
report_up() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null); do
    [ "$(xprop -id "$w" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//')" = "$1" ] && return 0
  done
  return 1
}
for pair in quelvo:quelvo QUELVO.bin:Quelvo x.y.z:x ÁRBOL:Árbol; do
  program=${pair%%:*} caption=${pair#*:}
  mkdir -p "$work/names/$program"
  cp "$quelvo" "$work/names/$program/$program"
  cp "$(dirname "$quelvo")"/tarquel-sound.so "$work/names/$program/" 2>/dev/null
  start_game "$work/no_sounds" "$work/names/$program/$program"
  new_game
  check "$program: the report is captioned $caption" wait_until 15 report_up "$caption"
  kill -TERM "$game_pid"; wait "$game_pid"
done

# A signal ends the game with exit code 0, whatever is open.
for signal in TERM INT HUP; do
  for situation in game dialog report; do
    folder=$work/with_sounds
    [ "$situation" = report ] && folder=$work/no_sounds
    start_game "$folder"
    case $situation in
      game) new_game; sleep 0.3 ;;
      dialog) xdotool key alt+i; dialog_up "$instructions" ;;
      report) new_game; wait_until 15 report_up quelvo ;;
    esac
    kill -"$signal" "$game_pid"
    wait "$game_pid"; status=$?
    check "SIG$signal with the $situation: exit code 0" [ "$status" -eq 0 ]
  done
done

finish

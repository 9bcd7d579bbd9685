#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game on GNOME, the desktop most players run: GNOME Shell nested in a
# private Xvfb (scripts/lib/gnome.sh), with the game as a native Wayland
# client, with QT_QPA_PLATFORM unset as players have it, or as an X11 program
# on the shell's Xwayland. The shell tells which window is where, which is on
# top and which has the keyboard; the screen tells where the paddle is, and
# the game's trace the client size its rules count in. Each dialog opens
# above the game with the keyboard, keeps it after a click on the game it
# blocks, and gives it back when it closes; the menu opens, Escape closes it;
# a missing sound is reported in a box with its caption and a stop sign; the
# close box and Salir end the game with exit code 0.
# Usage: dialogs_gnome.sh QUELVO SOUND_FOLDER wayland|unset|x11
set -uo pipefail
quelvo=$(realpath "$1")
sounds=$(realpath "$2")
mode=$3

# shellcheck source=../../scripts/lib/xdisplay.sh
source "$(dirname "$0")/../../scripts/lib/xdisplay.sh"
# shellcheck source=../../scripts/lib/gnome.sh
source "$(dirname "$0")/../../scripts/lib/gnome.sh"
needs convert compare
qt_plugins=$(find /usr/lib -path '*qt6/plugins' -print -quit)
case $mode in
  wayland | unset)
    [ -n "$(find "$qt_plugins" -path '*platforms/libqwayland*.so' -print -quit)" ] ||
      { echo "skipped: Qt's Wayland platform (qt6-wayland) is missing"; exit 77; } ;;
  x11) ;;
  *) echo "usage: $0 QUELVO SOUND_FOLDER wayland|unset|x11" >&2; exit 2 ;;
esac
start_gnome
export SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8
echo "GNOME Shell $gnome_version, the game $mode"

game='Tarquel  Ver 1.0      por el Taller de Juegos Tarquel'
instructions='Instrucciones del Juego Tarquel'
about='A cerca de..'
# Left to itself on GNOME, the game is an X11 program where Qt's Wayland
# client has no GNOME title bar of its own (DesktopPlatform::Choose).
client=$mode
if [ "$mode" = unset ]; then
  client=wayland
  [ -e "$qt_plugins/wayland-decoration-client/libadwaita.so" ] || client=x11
fi

mkdir -m 700 "$work/runtime"
mkdir "$work/with_sounds" "$work/no_sounds"
cp "$sounds"/golpe.wav "$sounds"/50puntos.wav "$sounds"/pierde.wav "$work/with_sounds/"

# start_game FOLDER: the game started there as from the desktop's session,
# once its window is up with the keyboard.
start_game() {
  # shellcheck disable=SC2046  # one word a variable
  (cd "$1" && exec env $(gnome_env "$mode") XDG_RUNTIME_DIR="$work/runtime" TARQUEL_TRACE=1 "$quelvo") \
    >"$work/game.log" 2>&1 &
  game_pid=$!
  pids+=("$game_pid")
  wait_until 30 has_keys "$game" || { echo "the game window never came up"; tail -20 "$work/game.log"; exit 1; }
}
shown() { gnome_window "$1"; }
not_shown() { ! gnome_window "$1"; }
has_keys() { gnome_window "$1" && [ "$win_focus" = 1 ]; }
# on_top TITLE: the topmost window, menus aside.
on_top() { [ "$(gnome_windows | awk '$2 !~ /menu/' | head -1 | cut -d' ' -f9-)" = "$1" ]; }
menu_open() { gnome_windows | awk '$2 ~ /menu/ { found = 1 } END { exit !found }'; }
no_menu() { ! menu_open; }
client_size() { sed -n "s/^tarquel-trace .* client [0-9.]* \([0-9]*x[0-9]*\) $1\$/\1/p" "$work/game.log" | tail -1; }

# strip NAME: the bottom of the game window, where the paddle is, without
# the frame's corners and bottom edge, where a shadow may show the desktop.
# It is taken once two pictures in a row agree, the game's last frame shown.
strip() {
  gnome_window "$game" || return 1
  strip_shot "$1" && wait_until 5 strip_settled "$1"
}
strip_shot() {
  gnome_shot "$work/screen.png"
  convert "$work/screen.png" -crop "$(gnome_px $((win_w - 40)))x$(gnome_px 37)+$(gnome_px $((win_x + 20)))+$(gnome_px $((win_y + win_h - 40)))" \
    +repage "$work/$1.png"
}
strip_settled() { cp "$work/$1.png" "$work/settling.png" && strip_shot "$1" && same_images "$work/settling.png" "$work/$1.png"; }
# shifted A B DX: picture B is picture A moved DX logical pixels to the right
# (to the left if DX is negative).
shifted() {
  [ "$3" -ge 0 ] || { shifted "$2" "$1" $((-$3)); return; }
  local w h d
  read -r w h < <(identify -format '%w %h' "$work/$1.png")
  d=$(gnome_px "$3")
  convert "$work/$1.png" -crop "$((w - d))x$h+0+0" +repage "$work/shift_a.png"
  convert "$work/$2.png" -crop "$((w - d))x$h+$d+0" +repage "$work/shift_b.png"
  same_images "$work/shift_a.png" "$work/shift_b.png" && ! same_images "$work/$1.png" "$work/$2.png"
}
# moving: the ball moves across the game window.
window_shot() {
  gnome_window "$game" && gnome_shot "$work/screen.png" &&
    convert "$work/screen.png" -crop "$(gnome_px "$win_w")x$(gnome_px "$win_h")+$(gnome_px "$win_x")+$(gnome_px "$win_y")" \
      +repage "$work/$1.png"
}
changed_since() { window_shot now && ! same_images "$work/$1.png" "$work/now.png"; }
moving() { window_shot moving && wait_until 5 changed_since moving; }
moved_by() { strip "$1_after" && shifted "$1" "$1_after" "$2"; }
# takes_keys: h moves the paddle 40 pixels right and g brings it back.
takes_keys() {
  strip keys && xdotool key h && wait_until 5 moved_by keys 40 &&
    xdotool key g && wait_until 5 moved_by keys_after -40
}
# ignores_keys: an h typed now moves nothing.
ignores_keys() { strip blocked && xdotool key h && sleep 1 && strip blocked_after && same_images "$work/blocked.png" "$work/blocked_after.png"; }
# opens_menu: Alt+J opens the game's menu; closes_menu: Escape closes it.
opens_menu() { xdotool key alt+j && wait_until 5 menu_open; }
closes_menu() { xdotool key Escape && wait_until 5 no_menu; }
# player_click NAME X Y: a player's click at that place, the button held
# until the window NAME has the keyboard (5 seconds at most). GNOME 43 lets
# the game hand the keyboard to its dialog only while the press is the last
# thing the game heard (tests/e2e/repro/modal_click.sh); a hand's click lasts
# that long, xdotool's press and release together do not.
player_click() {
  xdotool mousemove "$2" "$3"
  sleep 0.3
  xdotool mousedown 1
  wait_until 5 has_keys "$1"
  xdotool mouseup 1
}
# click_game TITLE: a click on the game window where that window leaves it free.
click_game() {
  gnome_window "$1" || return 1
  local dx=$win_x dy=$win_y dw=$win_w dh=$win_h x y
  gnome_window "$game" || return 1
  for x in $((win_x + 30)) $((win_x + win_w - 30)); do
    for y in $((win_y + win_h - 60)) $((win_y + win_h / 2)); do
      [ "$x" -ge "$dx" ] && [ "$x" -le $((dx + dw)) ] && [ "$y" -ge "$dy" ] && [ "$y" -le $((dy + dh)) ] && continue
      player_click "$1" "$x" "$y"
      return 0
    done
  done
  echo "no place on the game outside the dialog"
  return 1
}
# close_box TITLE: a click on the close box at the right of the title bar.
close_box() { gnome_window "$1" && gnome_click $((win_x + win_w - 20)) $((win_y + 17)); }
# over_game NAME: that window's middle over the game window's, as mutter
# puts a modal dialog of the window it blocks.
over_game() {
  gnome_window "$1" || return 1
  local middle=$((win_x + win_w / 2))
  gnome_window "$game" && [ $((middle - win_x - win_w / 2)) -ge -1 ] && [ $((middle - win_x - win_w / 2)) -le 1 ]
}
window_gone() { ! gnome_windows | awk -v id="$1" '$1 == id { found = 1 } END { exit !found }'; }
# menu_after_reports: Alt+J opens the menu once no report is up. The ticks go
# on behind a report, and the cues that fail meanwhile are told in one
# further report as it closes, which Enter closes in turn.
menu_after_reports() {
  local id
  for _ in 1 2 3 4 5; do
    if gnome_window quelvo; then
      id=$win_id
      xdotool key Return
      wait_until 10 window_gone "$id" || return 1
    elif opens_menu; then
      return 0
    fi
  done
  return 1
}
game_ended() { game_gone && wait "$game_pid"; }
# end_game: a game that a failed check left running ends, so that the next
# one's window is the only one.
end_game() { game_gone || { kill -KILL "$game_pid"; wait_until 20 game_gone; }; }

start_game "$work/with_sounds"
check "the game's title" shown "$game"
check "a $client client" [ "$win_client" = "$client" ]
check "the client area 615x417" [ "$(client_size "$game")" = 615x417 ]
echo "the game's frame: ${win_w}x$win_h at $win_x,$win_y"
check "h moves the paddle 40, g back" takes_keys

for which in instructions about; do
  if [ "$which" = instructions ]; then name=$instructions key=alt+i close=Return
  else name=$about key=alt+a close="Tab Return"; fi
  xdotool key "$key"
  check "$which: opens above the game" wait_until 10 on_top "$name"
  check "$which: has the keyboard" wait_until 5 has_keys "$name"
  gnome_window "$name"
  echo "$which: frame ${win_w}x$win_h at $win_x,$win_y"
  [ "$client" = wayland ] || check "$which: mutter puts it over the game, as a modal dialog of it" over_game "$name"
  check "$which: the game takes no keys" ignores_keys
  click_game "$name"
  check "$which: a click on the game leaves it on top" on_top "$name"
  check "$which: after the click it has the keyboard" wait_until 5 has_keys "$name"
  check "$which: after the click the game takes no keys" ignores_keys
  # Where the click left the keyboard on the game, the player clicks the
  # dialog to close it with the keys.
  has_keys "$name" || { gnome_window "$name" && gnome_click $((win_x + win_w / 2)) $((win_y + win_h - 10)); }
  # shellcheck disable=SC2086  # two keys for the about window
  xdotool key $close
  check "$which: its button closes it with the keys" wait_until 10 not_shown "$name"
  check "$which: then the game has the keyboard" wait_until 5 has_keys "$game"
  check "$which: then the game takes keys" takes_keys
  check "$which: then Alt+J opens the menu" opens_menu
  check "$which: Escape closes the menu" closes_menu
done

# Where the desktop lets a program choose: mutter honours the place an X11
# window asks for; a modal dialog it puts over the middle of the window it
# blocks whatever the dialog asks (attach-modal-dialogs, on in GNOME), so
# the instructions are not centred on the screen, nor the about window at
# 372,283. On Wayland the compositor places every window.
gnome_window "$game"
[ "$client" = wayland ] || check "the game window at its designed place, 215,136 (at $win_x,$win_y)" [ "$win_x,$win_y" = 215,136 ]

opens_menu && xdotool key n
check "Alt+J, N starts a game" moving
xdotool key alt+j
wait_until 5 menu_open && xdotool key s
check "Salir: exit code 0" wait_until 20 game_ended
end_game

start_game "$work/with_sounds"
close_box "$game"
check "the close box: exit code 0" wait_until 20 game_ended
end_game

# A missing sound: the report is modal, above the game, with its caption and
# the stop sign.
start_game "$work/no_sounds"
opens_menu && xdotool key n
check "a missing sound: the report, captioned quelvo" wait_until 30 shown quelvo
check "the report above the game" on_top quelvo
check "the report has the keyboard" wait_until 5 has_keys quelvo
# The sign is a red disc: some 200 red pixels at least, the screen's pixels
# at its scale, once the box is on screen: on GNOME 43 with the game on
# Wayland, about one picture in fifty taken as soon as the shell had given
# the box the keyboard showed no sign yet.
sign_shown() {
  gnome_window quelvo && gnome_shot "$work/screen.png" || return 1
  red=$(convert "$work/screen.png" -crop "$(gnome_px "$win_w")x$(gnome_px "$win_h")+$(gnome_px "$win_x")+$(gnome_px "$win_y")" \
    -depth 8 txt:- | sed -n 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\)[,)].*/\1 \2 \3/p' |
    awk '$1 > 150 && $2 < 90 && $3 < 90 { n++ } END { print n + 0 }')
  [ "$red" -ge "$(gnome_px "$(gnome_px 200)")" ]
}
check "the report shows the stop sign" wait_until 5 sign_shown
echo "the report: $red red pixels"
xdotool key alt+j
sleep 1
check "behind the report the game's menu keys do nothing" no_menu
gnome_window quelvo
report_id=$win_id
xdotool key Return
check "Enter closes the report" wait_until 10 window_gone "$report_id"
check "then Alt+J opens the menu" menu_after_reports
closes_menu
kill -TERM "$game_pid"
check "SIGTERM: exit code 0" wait_until 20 game_ended
finish

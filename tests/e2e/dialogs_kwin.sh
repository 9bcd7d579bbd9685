#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game on KDE Plasma's KWin, as a player meets it: a native Wayland
# client (wayland), the same with QT_QPA_PLATFORM unset (unset), an X11
# program on KWin's Xwayland (xwayland), or under KWin on X11 (x11). KWin's
# own script tells where each window is, which is on top and which is
# active; the paddle's place is read off the screen. It starts with its
# title and its 615x417 playfield, "h" moves the paddle 40 pixels, Escape
# closes the menu; each dialog opens above the game with the keyboard, at
# its place where X11 lets the game choose it, and keeps the keyboard after
# a click on the blocked game; once it has closed, the menu's keys work; the
# failure report has its caption and stop sign; the close box ends the game
# with exit code 0. On X11 the instructions are centred in every fresh start.
# Usage: dialogs_kwin.sh QUELVO SOUND_FOLDER MODE [SCALE]
set -uo pipefail
quelvo=$(realpath "$1")
sounds=$(realpath "$2")
mode=$3

# shellcheck source=../../scripts/lib/xdisplay.sh
source "$(dirname "$0")/../../scripts/lib/xdisplay.sh"
# shellcheck source=../../scripts/lib/kwin.sh
source "$(dirname "$0")/../../scripts/lib/kwin.sh"
needs convert
case $mode in
  wayland | unset)
    [ -n "$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland*.so' -print -quit)" ] ||
      { echo "skipped: Qt's Wayland platform (qt6-wayland) is missing"; exit 77; }
    start_kwin wayland ;;
  xwayland) needs Xwayland; start_kwin wayland ;;
  x11) start_kwin x11 ;;
  *) echo "usage: $0 QUELVO SOUND_FOLDER wayland|unset|xwayland|x11"; exit 2 ;;
esac
echo "KWin $kwin_version, the game $mode"
export SDL_AUDIODRIVER=dummy TARQUEL_TRACE=1

game='^Tarquel Ver 1\.0 por el Taller de Juegos Tarquel$'
instructions='^Instrucciones del Juego Tarquel$'
about='^A cerca de\.\.$'
report='^quelvo$'
mkdir "$work/with_sounds" "$work/no_sounds"
cp "$sounds"/*.wav "$work/with_sounds/"

start_game() { launch_in_kwin "$mode" "$1" "$work/game.log" "$quelvo" || exit 1; }
# paddle_x: the paddle's left edge in the Xvfb's pixels, from the bottom
# strip of the playfield (the first column that is not the window's ground).
paddle_x() {
  kwin_window "$game" || return 1
  kwin_shot "$work/strip.png" "$cx" $((cy + ch - 30)) "$cw" 30
  convert "$work/strip.png" -scale "$(device "$cw")x1!" -depth 8 txt:- |
    awk 'NR == 2 {ground = $3} NR > 1 && $3 != ground {split($1, at, ","); print at[1]; exit}'
}
paddle_changed() { [ "$(paddle_x)" != "$1" ]; }
# paddle_seen: the paddle is on the screen, its left edge in the caller's
# before (a window just shown may not be drawn yet).
paddle_seen() {
  before=$(paddle_x)
  [ -n "$before" ]
}
# moves_by_40: one "h" moves the paddle by exactly 40 pixels, however long it
# takes to show: 80 would mean an earlier "h" was only late.
moves_by_40() {
  local before after
  wait_until 10 paddle_seen || { echo "no paddle on the screen"; return 1; }
  xdotool key h
  wait_until 5 paddle_changed "$before" || return 1
  after=$(paddle_x)
  [ $((after - before)) -eq "$(device 40)" ] || { echo "moved from $before to $after"; return 1; }
}
# A click on the game window, where no dialog covers it, and a player's
# moment before the next key.
click_game() {
  kwin_window "$game" || return 1
  click_at $((cx + 20)) $((cy + ch - 60))
  sleep 0.5
}
ticks() { grep -c '^tarquel-trace [0-9.]* tick ' "$work/game.log"; }
ticking() { [ "$(ticks)" -gt 0 ]; }
client_size() { sed -n "s/^tarquel-trace [0-9.]* client [0-9.]* \([0-9]*x[0-9]*\) Tarquel .*/\1/p" "$work/game.log" | tail -1; }
# centred: the window's frame in the middle of the screen, within a pixel.
within_one() { [ $(($1 - $2)) -ge -1 ] && [ $(($1 - $2)) -le 1 ]; }
centred() {
  kwin_window "$1" && within_one "$fx" $(((screen_w - fw) / 2)) && within_one "$fy" $(((screen_h - fh) / 2))
}
# settled WINDOW: where KWin has it, once two readings a moment apart agree.
frame_now() { kwin_window "$1" && echo "$fx $fy $fw $fh"; }
settled() {
  local a b
  a=$(frame_now "$1") && sleep 0.3 && b=$(frame_now "$1") && [ -n "$a" ] && [ "$a" = "$b" ]
}
# open KEY NAME: a dialog opened with its key, above the game and active.
open() {
  kwin_gone "$2" || { echo "it is open already"; return 1; }
  xdotool key "$1"
  wait_until 10 kwin_shown "$2"
}
at_designed_place() { kwin_window "$about" && [ "$fx,$fy" = 372,283 ]; }
x11_places() { [ "$mode" = x11 ] || [ "$mode" = xwayland ]; }
# The game's windows: on Wayland KWin lists the menu's popup too; on X11 it
# is a window of its own that KWin does not manage.
game_windows() {
  if x11_places; then
    DISPLAY=${xwayland_display:-$DISPLAY} xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | wc -l
  else
    kwin_windows | wc -l
  fi
}
more_windows_than() { [ "$(game_windows)" -gt "$1" ]; }
# menu KEY...: Alt+J, and once the menu is up, the keys.
menu() {
  local before
  before=$(game_windows)
  xdotool key alt+j
  wait_until 10 more_windows_than "$before" || { echo "the menu did not open: $before windows, then $(game_windows)"; return 1; }
  xdotool key "$@"
}

start_game "$work/with_sounds"
check "starts with its title" kwin_shown "$game"
check "its playfield is 615x417" [ "$(client_size)" = 615x417 ]
playfield_and_menu() { kwin_window "$game" && [ "$cw" = 615 ] && [ "$ch" -gt 417 ] && [ "$ch" -lt 457 ]; }
check "KWin's window is 615 wide, the playfield and a menu bar high" playfield_and_menu
check "h moves the paddle 40 px" moves_by_40
check "Alt+J opens the game menu" menu Escape
check "Escape closes the game menu: h moves the paddle 40 px" moves_by_40

# Each dialog: above the game with the keyboard; a click on the game and an
# "h" typed there move nothing, and the dialog's own keys still close it.
for which in instructions about; do
  if [ "$which" = instructions ]; then key=alt+i name=$instructions close=Return
  else key=alt+a name=$about close="Tab Return"; fi
  before=$(paddle_x)
  check "$which: opens" open "$key" "$name"
  check "$which: above the game" kwin_above "$name" "$game"
  check "$which: has the keyboard" kwin_active "$name"
  if x11_places; then
    if [ "$which" = instructions ]; then
      wait_until 5 settled "$name"
      check "instructions: centred on the screen" centred "$name"
    else
      check "about: its frame at 372,283" wait_until 5 at_designed_place
    fi
    echo "$which: frame at $fx,$fy, ${fw}x$fh"
  fi
  click_game
  check "$which: still above the game after a click on it" kwin_above "$name" "$game"
  xdotool key h
  # shellcheck disable=SC2086
  xdotool key $close
  check "$which: its keys close it after a click on the game" wait_until 10 kwin_gone "$name"
  kwin_gone "$name" || { close_box "$name"; wait_until 10 kwin_gone "$name"; }
  check "$which: the h typed while it was open moved nothing" [ "$(paddle_x)" = "$before" ]
  check "$which: closed, h moves the paddle 40 px" moves_by_40
done

# The menu's keys once a dialog has closed after a click on the game.
after_click_and_enter() {
  open alt+i "$instructions" && click_game && xdotool key Return && wait_until 10 kwin_gone "$instructions"
}
check "the instructions closed with Enter after a click on the game" after_click_and_enter
check "then Alt+I opens the instructions" open alt+i "$instructions"
xdotool key Return
wait_until 10 kwin_gone "$instructions"
check "the instructions closed so again" after_click_and_enter
check "then Alt+A opens the about window" open alt+a "$about"
# Reopened, it gives the focus back to its button, where it was closed.
xdotool key Return
wait_until 10 kwin_gone "$about"
check "the instructions closed so again" after_click_and_enter
check "then Alt+J opens the menu" menu n
check "and its N starts a game" wait_until 10 ticking

check "the close box" close_box "$game"
game_exit
check "closed: exit code 0" [ $? -eq 0 ]

# The failure report, from a folder without the sounds.
red_pixels() {
  kwin_window "$report" && kwin_shot "$work/report.png" "$cx" "$cy" "$cw" "$ch" &&
    convert "$work/report.png" -depth 8 txt:- |
    awk -F'[(,)]' 'NR > 1 && $3 > 150 && $4 < 90 && $5 < 90 {n++} END {print n + 0}'
}
# report_closed: the report is gone, or a further one opened, as one does
# when it closes to tell the cues that failed behind it.
reports() { grep -c '^tarquel-trace [0-9.]* report ' "$work/game.log"; }
report_closed() { kwin_gone "$report" || [ "$(reports)" -gt "$reports_before" ]; }
start_game "$work/no_sounds"
menu n
check "the report: captioned quelvo, after the program" wait_until 20 kwin_shown "$report"
check "the report: above the game" kwin_above "$report" "$game"
# The box is drawn a moment after it is shown: the sign is waited for.
sign_shown() { [ "$(red_pixels)" -gt 100 ]; }
check "the report: a stop sign" wait_until 5 sign_shown
click_game
reports_before=$(reports)
xdotool key Return
check "the report: Enter closes it after a click on the game" wait_until 10 report_closed
kill -TERM "$game_pid"
game_exit
check "SIGTERM: exit code 0" [ $? -eq 0 ]

# Fresh starts: the instructions are centred every time, where the game
# places its windows (on X11).
if x11_places; then
  for start in 1 2 3 4 5 6 7 8; do
    start_game "$work/with_sounds"
    open alt+i "$instructions"
    wait_until 5 settled "$instructions"
    check "start $start: the instructions centred" centred "$instructions"
    echo "start $start: frame at $fx,$fy, ${fw}x$fh"
    kill -TERM "$game_pid"
    game_exit
  done
fi
finish

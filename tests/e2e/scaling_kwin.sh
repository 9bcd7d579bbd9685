#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game on KWin at a laptop's scales, 100 % to 200 %, as a Wayland client
# and as an X11 program on KWin's Xwayland: the playfield stays 615x417
# logical pixels and "h" moves the paddle 40 of them; the ball and the
# paddle show only their pictures' own colours (drawn crisply, nothing
# blended in, at fractional scales too), the paddle's rod runs unbroken (no
# seam) and the instructions keep their 456x255 client area. Each run prints
# how far the paddle moved on the screen, for the platforms table.
# Usage: scaling_kwin.sh QUELVO SOUND_FOLDER ART_FOLDER wayland|xwayland SCALE
set -uo pipefail
quelvo=$(realpath "$1")
sounds=$(realpath "$2")
art=$(realpath "$3")
mode=$4 scale=$5

# shellcheck source=../../scripts/lib/xdisplay.sh
source "$(dirname "$0")/../../scripts/lib/xdisplay.sh"
# shellcheck source=../../scripts/lib/kwin.sh
source "$(dirname "$0")/../../scripts/lib/kwin.sh"
needs convert
[ "$mode" = xwayland ] && needs Xwayland
[ -n "$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland*.so' -print -quit)" ] ||
  { echo "skipped: Qt's Wayland platform (qt6-wayland) is missing"; exit 77; }
export SDL_AUDIODRIVER=dummy TARQUEL_TRACE=1
game='^Tarquel Ver 1\.0 por el Taller de Juegos Tarquel$'
instructions='^Instrucciones del Juego Tarquel$'

# colours PICTURE: its colours, one a line, as #RRGGBB.
colours() { convert "$1" -depth 8 -unique-colors txt:- | awk 'NR > 1 {print $3}' | sort -u; }
colours "$art/paddle.png" >"$work/paddle.colours"
colours "$art/ball.png" >"$work/ball.colours"
# foreign SHOT PALETTE: how many pixels of SHOT are neither the window's
# ground (its top-left pixel) nor of the palette.
foreign() {
  convert "$1" -depth 8 txt:- | awk -v palette="$2" 'BEGIN {while ((getline c < palette) > 0) known[c] = 1}
    NR == 2 {known[$3] = 1} NR > 1 && !($3 in known) {n++} END {print n + 0}'
}
# unbroken SHOT: every row of the paddle's rod (the rows with at least 60
# logical pixels of its greens) green from its first green pixel to its
# last: no seam.
unbroken() {
  convert "$1" -depth 8 txt:- | awk -F'[,:() ]+' -v least="$(device 60)" 'NR > 1 {x = $1; y = $2; g = $4 > $3 + 8 && $4 > $5 + 8
      green[y, x] = g; n[y] += g; if (x > w) w = x}
    END {rows = 0
      for (y in n) {
        if (n[y] < least) continue
        rows++; first = -1
        for (x = 0; x <= w; x++) if (green[y, x]) {if (first < 0) first = x; last = x}
        for (x = first; x <= last; x++) if (!green[y, x]) exit 1
      }
      exit rows == 0}'
}
client_size() { sed -n "s/^tarquel-trace [0-9.]* client [0-9.]* \([0-9]*x[0-9]*\) Tarquel .*/\1/p" "$work/game.log" | tail -1; }
paddle_shot() { kwin_window "$game" && kwin_shot "$1" "$cx" $((cy + ch - 30)) "$cw" 30; }
paddle_x() {
  paddle_shot "$work/strip.png" || return 1
  convert "$work/strip.png" -scale "$(device "$cw")x1!" -depth 8 txt:- |
    awk 'NR == 2 {ground = $3} NR > 1 && $3 != ground {split($1, at, ","); print at[1]; exit}'
}
paddle_changed() { [ "$(paddle_x)" != "$1" ]; }
whole() { [ "$(awk -v s="$kwin_scale" 'BEGIN {print (s == int(s))}')" = 1 ]; }
# moves_by_40: 40 logical pixels, to the Xvfb's pixel at a whole scale and
# within one at a fractional one.
moves_by_40() {
  local before after moved wanted
  before=$(paddle_x)
  xdotool key h
  wait_until 5 paddle_changed "$before" || return 1
  after=$(paddle_x) moved=$((after - before)) wanted=$(device 40)
  echo "the paddle moved $moved of the Xvfb's pixels"
  if whole; then [ "$moved" -eq "$wanted" ]; else [ $((moved - wanted)) -ge -1 ] && [ $((moved - wanted)) -le 1 ]; fi
}
# The ball: what is not the ground in the playfield between the labels and
# the paddle (the game stands, the ball where it started).
ball_shot() { kwin_window "$game" && kwin_shot "$1" "$cx" $((cy + ch - 417 + 16)) "$cw" $((417 - 16 - 40)); }
# drawn SHOT: how many of its pixels are not the ground.
drawn() { convert "$1" -depth 8 txt:- | awk 'NR == 2 {ground = $3} NR > 1 && $3 != ground {n++} END {print n + 0}'; }

start_kwin wayland "$scale"
echo "KWin $kwin_version at $scale, the game $mode"
launch_in_kwin "$mode" "$sounds" "$work/game.log" "$quelvo" || exit 1
check "the playfield is 615x417" [ "$(client_size)" = 615x417 ]
kwin_window "$game"
check "KWin's window is 615 logical pixels wide" [ "$cw" = 615 ]
paddle_shot "$work/paddle.png"
ball_shot "$work/ball.png"
paddle_foreign=$(foreign "$work/paddle.png" "$work/paddle.colours")
ball_foreign=$(foreign "$work/ball.png" "$work/ball.colours")
# The ball, about 50 by 50 logical pixels, is in the picture.
check "the ball is on screen" [ "$(drawn "$work/ball.png")" -gt $(($(device 50) * $(device 50) / 2)) ]
check "the paddle only in its picture's colours" [ "$paddle_foreign" -eq 0 ]
check "the ball only in its picture's colours" [ "$ball_foreign" -eq 0 ]
check "the paddle's rod without a seam" unbroken "$work/paddle.png"
check "h moves the paddle 40 logical pixels" moves_by_40
xdotool key alt+i
check "the instructions open" wait_until 10 kwin_shown "$instructions"
kwin_window "$instructions"
check "the instructions' client area is 456x255" [ "${cw}x$ch" = 456x255 ]
finish

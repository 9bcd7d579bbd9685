#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game on GNOME at the scales laptops have: 100 %, 125 %, 150 % and
# 200 % (mutter's dummy monitor at that scale, fractional ones through
# scale-monitor-framebuffer), as a Wayland client or an X11 program. At each
# scale the rules count in layout pixels (the client 615x417, the
# instructions 456x255), the window keeps its logical size, and the paddle
# on the screen is held against Qt's own drawing at the same factor
# (QT_SCALE_FACTOR on a bare X display): the same pixels at whole scales,
# crisp; at fractional ones within a root mean square difference of
# RMSE_LIMIT (0.1 unless given: edges softened by a pixel's blend, as a
# compositor's resampling of a whole-scale drawing leaves them; a part out
# of place or a seam through the rod is more).
# Usage: scaling_gnome.sh QUELVO wayland|x11 [RMSE_LIMIT]
set -uo pipefail
quelvo=$(realpath "$1")
mode=$2
rmse_limit=${3:-0.1}

# shellcheck source=../../scripts/lib/xdisplay.sh
source "$(dirname "$0")/../../scripts/lib/xdisplay.sh"
# shellcheck source=../../scripts/lib/gnome.sh
source "$(dirname "$0")/../../scripts/lib/gnome.sh"
needs convert compare import Xvfb xdotool
case $mode in
  wayland)
    [ -n "$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland*.so' -print -quit)" ] ||
      { echo "skipped: Qt's Wayland platform (qt6-wayland) is missing"; exit 77; } ;;
  x11) ;;
  *) echo "usage: $0 QUELVO wayland|x11 [RMSE_LIMIT]" >&2; exit 2 ;;
esac
export SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8
game='Tarquel  Ver 1.0      por el Taller de Juegos Tarquel'
instructions='Instrucciones del Juego Tarquel'
mkdir -m 700 "$work/runtime"

px() { awk -v v="$1" -v s="$2" 'BEGIN { printf "%d", v * s }'; }
client_size() { sed -n "s/^tarquel-trace .* client [0-9.]* \([0-9]*x[0-9]*\) $1\$/\1/p" "$work/game.log" | tail -1; }
# strip_of PICTURE X Y W H SCALE OUT: the middle of the bottom of the window
# at that logical place in PICTURE, where the paddle lies, frame and all.
strip_of() {
  local s=$6
  convert "$1" -crop "$(px $(($4 * 2 / 5)) "$s")x$(px 44 "$s")+$(px $(($2 + $4 * 3 / 10)) "$s")+$(px $(($3 + $5 - 44)) "$s")" \
    +repage "$7"
}

# reference SCALE: Qt's own drawing of the paddle at that factor, the game
# an X11 program on a bare X display, the ground around it trimmed.
reference() {
  start_xvfb 2600x2100
  launch_game "$work" "$work/game.log" env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$1" XDG_RUNTIME_DIR="$work/runtime" \
    "$quelvo" || return 1
  import -window "$win" "$work/qt.png"
  local w h
  read -r w h < <(identify -format '%w %h' "$work/qt.png")
  convert "$work/qt.png" -crop "$(px $((w * 2 / 5)) 1)x$(px 40 "$1")+$(px $((w * 3 / 10)) 1)+$((h - $(px 40 "$1")))" \
    +repage -trim +repage "$work/reference_$1.png"
  kill "$game_pid" "$xvfb_pid"
  wait "$game_pid" "$xvfb_pid" 2>/dev/null
}

# off_qt SCALE METRIC: how far the paddle on GNOME's screen is from Qt's own,
# where the two agree best: AE the pixels that differ, RMSE the root mean
# square of the differences (0 the same, 1 all opposite).
off_qt() {
  compare -dissimilarity-threshold 1 -metric "$2" -subimage-search "$work/gnome_$1.png" "$work/reference_$1.png" \
    null: 2>&1 | sed -n 's/^[0-9.e+-]* (\([0-9.e+-]*\)) @ .*/\1/p; s/^\([0-9]*\) @ .*/\1/p'
}

instructions_at() { [ "$(client_size "$instructions")" = "$1" ]; }
paddle_shown() {
  gnome_shot "$work/screen.png" &&
    strip_of "$work/screen.png" "$win_x" "$win_y" "$win_w" "$win_h" "$1" "$work/gnome_$1.png" &&
    awk -v d="$(off_qt "$1" RMSE)" 'BEGIN { exit !(d != "" && d < 0.3) }'
}
has_keys() { gnome_window "$1" && [ "$win_focus" = 1 ]; }

for scale in 1 1.25 1.5 2; do
  reference "$scale" || { echo "Qt's own drawing at $scale failed"; exit 1; }
  start_gnome "$scale"
  [ "$scale" != 1 ] || echo "GNOME Shell $gnome_version, the game $mode"
  # shellcheck disable=SC2046  # one word a variable
  (cd "$work" && exec env $(gnome_env "$mode") XDG_RUNTIME_DIR="$work/runtime" TARQUEL_TRACE=1 "$quelvo") \
    >"$work/game.log" 2>&1 &
  game_pid=$!
  pids+=("$game_pid")
  wait_until 30 has_keys "$game" || { echo "the game window never came up"; tail -20 "$work/game.log"; exit 1; }
  frame="${win_w}x$win_h"
  [ "$scale" != 1 ] || frame_at_1=$frame
  check "$scale: the client 615x417" [ "$(client_size "$game")" = 615x417 ]
  check "$scale: the frame as at 100 % ($frame)" [ "$frame" = "$frame_at_1" ]
  # The paddle, found in the strip where it lies once the window has drawn
  # it, against Qt's own.
  wait_until 10 paddle_shown "$scale"
  paddle=$(identify -format '%wx%h' "$work/reference_$scale.png")
  differ=$(off_qt "$scale" AE) rmse=$(off_qt "$scale" RMSE)
  echo "$scale: paddle $paddle, ${differ:-many} pixels off Qt's own, root mean square $rmse"
  if [ "$win_client" = x11 ] && [ "$scale" != 1 ]; then
    # mutter scales an X11 window up from Qt's drawing at 100 %: nothing
    # the program asks changes it.
    echo "$scale: an X11 window, scaled by the compositor"
  elif [ "$scale" = 1 ] || [ "$scale" = 2 ]; then
    check "$scale: the paddle crisp, pixel for pixel Qt's own" [ "$differ" = 0 ]
  else
    check "$scale: the paddle within $rmse_limit of Qt's own" awk -v d="$rmse" -v l="$rmse_limit" 'BEGIN { exit !(d != "" && d <= l) }'
  fi
  xdotool key alt+i
  check "$scale: the instructions' client 456x255" wait_until 10 instructions_at 456x255
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null
  stop_gnome
done
finish

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the pictures that software centres and the README show, from the
# built game, so that each release can have them anew: the game window at
# its own size with its desktop's decorations and shadow, the rest of the
# screen transparent, no pointer, into docs/screenshots/:
#   game.png          a game under way, played by tests' ball follower
#   instructions.png  the instructions over the game
#   about.png         the about window beside it
# Usage: scripts/screenshot.sh [QUELVO [BALL_FOLLOWER]]
#        (default: build/bin/quelvo and build/bin/ball_follower, which a
#        build with the tests makes)
set -euo pipefail
cd "$(dirname "$0")/.."
quelvo=$(realpath "${1:-build/bin/quelvo}")
follower=$(realpath "${2:-build/bin/ball_follower}")
for program in "$quelvo" "$follower"; do
  [ -x "$program" ] || { echo "no $program: build the game with its tests first"; exit 1; }
done
for tool in Xvfb mutter dbus-daemon xdotool xprop xwininfo import convert display; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh"; exit 1; }
done

# shellcheck source=lib/xdisplay.sh
source scripts/lib/xdisplay.sh
out=docs/screenshots

# ------------------------------------------------------------ the desktop

# start_desktop: the desktop the pictures show, GNOME's window manager with
# its defaults (Adwaita's title bar with a close button, the shadow of a
# focused window), on a private X display with its own session bus, home
# and settings kept in memory. Sets desktop_look, said with each picture.
# This and the two below are all there is to change for another desktop.
start_desktop() {
  start_xvfb
  export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime GSETTINGS_BACKEND=memory
  mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
  dbus-daemon --session --fork --print-address=4 --print-pid=5 4>"$work/bus" 5>"$work/bus.pid"
  pids+=("$(cat "$work/bus.pid")")
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
  export DBUS_SESSION_BUS_ADDRESS
  mutter --x11 --replace >"$work/wm.log" 2>&1 &
  pids+=($!)
  wait_until 30 wm_running || { echo "mutter did not start:"; cat "$work/wm.log"; exit 1; }
  desktop_look="GNOME's decorations ($(mutter --version | head -1), X11)"
}

# frame WINDOW: "X Y W H" of the window with its frame, as the window
# manager draws it (_NET_FRAME_EXTENTS; mutter's invisible borders left out).
frame() {
  local x y w h l=0 r=0 t=0 b=0
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {X = $4} /Absolute upper-left Y/ {Y = $4}
    /^ +Width:/ {W = $2} /^ +Height:/ {H = $2} END {print X, Y, W, H}')
  read -r l r t b < <(xprop -id "$1" -notype _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# ground COLOUR: the desktop's plain background, white or black: two windows
# under all others, as a desktop's own, of the screen's size, the white one
# over the black one and taken away to show it. Mapped again, it takes the
# focus, which the game is given back after.
start_grounds() {
  local colour w
  for colour in black white; do
    convert -size "$screen" "xc:$colour" "$work/$colour.png"
    display -geometry +0+0 -title "ground-$colour" "$work/$colour.png" &
    pids+=($!)
    w=$(timeout 10 xdotool search --sync --onlyvisible --name "^ground-$colour\$" | head -1)
    [ -n "$w" ] || { echo "the $colour ground did not come up"; exit 1; }
    xprop -id "$w" -f _NET_WM_WINDOW_TYPE 32a -set _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_DESKTOP
  done
  white_ground=$w
}
ground() {
  case $1 in
    white) xdotool windowmap --sync "$white_ground" ;;
    black) xdotool windowunmap --sync "$white_ground" ;;
  esac
}

# ------------------------------------------------------------ the pictures

# pixel X Y: the colour the screen shows there, as ImageMagick names it.
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | sed -n '2s/.*#\([0-9A-F]\{6\}\).*/\1/p'; }
shows() { [ "$(pixel "$1" "$2")" = "$3" ]; }

# take FILE COLOUR: the region on that ground, once the screen shows it.
take() {
  local want=FFFFFF
  [ "$2" = white ] || want=000000
  wait_until 10 shows "$left" "$top" "$want" || { echo "the ground did not turn $2"; exit 1; }
  import -window root -crop "${width}x${height}+${left}+${top}" +repage "$1"
}

# shot NAME WINDOW...: those windows' frames, with room for their shadow,
# as one picture through which the desktop shows: taken on white and on
# black, whose difference is each pixel's transparency. The game is stopped
# for both, so that they show the same moment.
shot() {
  local name=$1 x y w h x2=0 y2=0 room=48
  shift
  left=${screen%x*} top=${screen#*x}
  for window; do
    read -r x y w h < <(frame "$window")
    left=$((x < left ? x : left)) top=$((y < top ? y : top))
    x2=$((x + w > x2 ? x + w : x2)) y2=$((y + h > y2 ? y + h : y2))
  done
  left=$((left > room ? left - room : 0)) top=$((top > room ? top - room : 0))
  width=$((x2 + room - left)) height=$((y2 + room - top))
  # The white ground is up; the focus on the window that had it.
  xdotool windowactivate --sync "${@: -1}" >/dev/null 2>&1
  trap 'kill -CONT "$game_pid"; cleanup' EXIT
  kill -STOP "$game_pid"
  take "$work/on-white.png" white
  ground black
  take "$work/on-black.png" black
  kill -CONT "$game_pid"
  trap cleanup EXIT
  ground white
  # Over black a pixel shows its colour times its opacity, over white that
  # plus the rest of the white: their difference is the transparency, and
  # the take over black divided by the opacity is the colour.
  convert "$work/on-black.png" "$work/on-white.png" -alpha off \
    \( -clone 0,1 -compose difference -composite -negate \) \
    \( -clone 0,2 +swap -compose divide -composite \) \
    -delete 0,1 +swap -compose copy_opacity -composite -trim +repage -strip "$out/$name.png"
  echo "$out/$name.png: $(identify -format '%wx%h' "$out/$name.png"), $desktop_look"
}

# ------------------------------------------------------------ the game

start_desktop
screen=$(xwininfo -root | awk '/^ +Width:/ {W = $2} /^ +Height:/ {H = $2} END {print W "x" H}')
start_grounds
# The pointer at the screen's corner, where it neither shows nor lights a menu.
xdotool mousemove "${screen%x*}" "${screen#*x}"

# The game beside its sounds, as installed, but silent.
cp resources/sounds/golpe.wav resources/sounds/50puntos.wav resources/sounds/pierde.wav "$work/"
launch_game "$work" "$work/game.log" env SDL_AUDIODRIVER=dummy "$quelvo" || exit 1
new_game
"$follower" "$win" 20 >"$work/follower.log" 2>&1 || { cat "$work/follower.log"; exit 1; }
mkdir -p "$out"
shot game "$win"

xdotool windowactivate --sync "$win" >/dev/null 2>&1
xdotool key alt+i
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Instrucciones del Juego Tarquel$' | head -1)
[ -n "$dialog" ] || { echo "the instructions did not open"; exit 1; }
shot instructions "$win" "$dialog"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
xdotool key Return
window_gone '^Instrucciones del Juego Tarquel$'

xdotool windowactivate --sync "$win" >/dev/null 2>&1
xdotool key alt+a
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^A cerca de\.\.$' | head -1)
[ -n "$dialog" ] || { echo "the about window did not open"; exit 1; }
shot about "$win" "$dialog"

# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A virtual X display with a window manager, for the end-to-end tests, the
# benchmarks and the screenshot. Sourced. Gives $work, a scratch folder
# removed at exit, and $pids, processes ended at exit; and these helpers:
#   needs TOOL...          skip the test (exit 77) unless every TOOL is there
#   check NAME CMD...      count CMD's success or failure, said as NAME
#   finish                 the closing count; fails if any check failed
#   wait_until SECS CMD... true as soon as CMD succeeds, false after SECS
#   start_xvfb [WxH]       a private Xvfb (1024x768 unless given): DISPLAY and
#                          $xvfb_pid set
#   start_display [WM]     start_xvfb, and openbox (or WM) managing it
#   launch_game DIR LOG CMD...  the game started in DIR: $game_pid, $win set
#   pick_from_menu KEY ITEM   opens a menu with KEY and, once it is up, picks ITEM
#   new_game, quit_game    Juego/Nuevo; Juego/Salir and the game's exit code
#   game_exit              waits for the game to end; its exit code
#   window_up NAME [SECS], window_gone NAME   a visible window, by title regex
#   same_images A B        whether two pictures are alike, pixel for pixel
#   focus_game, shoot_game FILE   keys to the game; a picture of its client area
#   paddle_left            the paddle's left edge in a new picture of the game
#   paddle_at X            whether the paddle stands at X
#   keys_move_paddle_from X   seals "a key did nothing": one g, one h, 40 each

# needs TOOL...: a test that cannot run without them is skipped.
needs() {
  for tool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
  done
}

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
check() {
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); echo "ok: $name"
  else failed=$((failed + 1)); echo "FAILED: $name"; fi
}
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

# ImageMagick 6 counts the differing pixels, 7 adds a fraction after it: "0 (0)".
same_images() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1)" = 0 ]; }

wait_until() {
  local limit=$1 start=${EPOCHREALTIME/./}
  shift
  until "$@"; do
    [ $((${EPOCHREALTIME/./} - start)) -lt $((limit * 1000000)) ] || return 1
    sleep 0.1
  done
}

# An X server resets itself when its last client leaves, and drops whoever
# connects meanwhile: the first xprop that asks whether the window manager is
# up would cut off the window manager then connecting. -noreset keeps it up.
# shellcheck disable=SC2120  # a size is for those who need a screen of their own
start_xvfb() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  pids+=("$xvfb_pid")
  if ! wait_until 10 test -s "$work/display"; then
    echo "Xvfb did not start:"
    cat "$work/xvfb.log"
    exit 1
  fi
  DISPLAY=":$(head -1 "$work/display")"
  export DISPLAY
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
start_display() {
  local wm=${1:-openbox}
  start_xvfb
  "$wm" >"$work/wm.log" 2>&1 &
  pids+=($!)
  wait_until 30 wm_running || { echo "$wm did not start:"; cat "$work/wm.log"; exit 1; }
}

# xdotool's search ends on an X error when a window it looks at is destroyed
# meanwhile, as mutter destroys some while a new window is framed: each try
# is a search of its own.
game_window_up() {
  win=$(xdotool search --all --onlyvisible --pid "$game_pid" --name '^Tarquel' 2>/dev/null | head -1)
  [ -n "$win" ]
}

# launch_game FOLDER LOG COMMAND...: starts the game's COMMAND in FOLDER, its
# output into LOG, and waits for its window; sets game_pid and win. Fails, with
# the output, if the window never comes up.
launch_game() {
  local folder=$1 log=$2; shift 2
  (cd "$folder" && exec "$@") >"$log" 2>&1 &
  game_pid=$!
  pids+=("$game_pid")
  wait_until 10 game_window_up || { echo "the game window never came up"; cat "$log"; return 1; }
  xdotool windowactivate --sync "$win" >/dev/null 2>&1
  sleep 0.3
}

# The menu's popup is one more visible window of the game's.
pick_from_menu() {
  local before
  before=$(game_windows)
  xdotool key "$1"
  wait_until 20 more_game_windows_than "$before" || { echo "the menu did not open"; return 1; }
  xdotool key "$2"
}
game_windows() { xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | wc -l; }
more_game_windows_than() { [ "$(game_windows)" -gt "$1" ]; }

new_game() { pick_from_menu alt+j n; }

# Gone, or ended and waiting to be reaped. The wait only bounds a hang.
game_gone() {
  local state
  state=$(ps -o stat= -p "$game_pid")
  [ -z "$state" ] || [ "${state:0:1}" = Z ]
}
game_exit() { wait_until 60 game_gone && wait "$game_pid"; }
quit_game() {
  timeout 5 xdotool windowactivate --sync "$win" >/dev/null 2>&1
  pick_from_menu alt+j s && game_exit
}

window_up() { timeout "${2:-20}" xdotool search --sync --onlyvisible --name "$1" >/dev/null 2>&1; }
no_window() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
window_gone() { wait_until 20 no_window "$1"; }

# shoot_game FILE: a picture of the game's client area; focus_game: the keys
# typed go to the game. A test whose game is not an X client of its own
# (under weston, say) defines its own. Bounded: while a report is up the
# game's window cannot be activated.
shoot_game() { import -window "$win" "$1"; }
focus_game() { timeout 5 xdotool windowactivate --sync "$win" >/dev/null 2>&1; }

# paddle_left: the paddle's left edge, in pixels from the client area's
# left, in a new picture of the game ($work/paddle.png): the first column of
# the paddle's rod, 11 rows into its 25, that is not the ground. The ground is
# read at column 0, where the paddle never comes.
paddle_left() {
  local shot=$work/paddle.png row ground
  shoot_game "$shot" || return 1
  row=$(($(identify -format %h "$shot") - 25 + 11))
  ground=$(convert "$shot" -crop 1x1+0+"$row" -depth 8 txt:- | tail -1 | awk '{print $3}')
  convert "$shot" -crop "x1+0+$row" -depth 8 txt:- | tail -n +2 |
    awk -v g="$ground" '$3 != g { split($1, p, ","); print p[1]; exit }'
}
paddle_at() { [ "$(paddle_left)" = "$1" ]; }

# keys_move_paddle_from X: the positive that seals a check that an h typed
# into the game did nothing, X being where the paddle stood before that h.
# Typed into the game, one g must take the paddle to exactly X - 40, and one
# h bring it back to X. Had the first h only been late, g would find the
# paddle at X + 40 and take it back to X, never to X - 40; an h first would
# not tell, as the late h's move could be the one seen. The waits only bound
# a broken build.
keys_move_paddle_from() {
  focus_game
  xdotool key g
  wait_until 20 paddle_at $(($1 - 40)) || { echo "after g the paddle is at $(paddle_left), not $(($1 - 40))"; return 1; }
  xdotool key h
  wait_until 20 paddle_at "$1" || { echo "after h the paddle is at $(paddle_left), not $1"; return 1; }
}

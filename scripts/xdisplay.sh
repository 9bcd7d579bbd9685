# SPDX-License-Identifier: MIT
# A virtual X display with a window manager, for the end-to-end tests and the
# screenshot. Sourced. Gives $work, a scratch folder removed at exit; $pids,
# processes ended at exit; needs, check, finish, wait_until, start_display,
# launch_game, pick_from_menu, game_ended and new_game.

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

# wait_until SECONDS COMMAND...: as soon as COMMAND succeeds; fails if it
# has not within SECONDS, which only bounds a hang: a busy machine waits longer.
wait_until() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# start_display: a private Xvfb on a free display, with openbox on it, once
# openbox manages it.
start_display() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  wait_until 30 [ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -1 "$work/display")"
  openbox >/dev/null 2>&1 &
  pids+=($!)
  wait_until 30 window_manager_up || { echo "openbox did not start"; exit 1; }
}
window_manager_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# launch_game FOLDER LOG COMMAND...: starts the game's COMMAND in FOLDER, its
# output into LOG, and waits for its window; sets game_pid and win. Fails, with
# the output, if the window never comes up.
launch_game() {
  local folder=$1 log=$2; shift 2
  (cd "$folder" && exec "$@") >"$log" 2>&1 &
  game_pid=$!
  pids+=("$game_pid")
  win=$(timeout 10 xdotool search --sync --all --onlyvisible --pid "$game_pid" --name '^Tarquel' | head -1)
  [ -n "$win" ] || { echo "the game window never came up"; cat "$log"; return 1; }
  xdotool windowactivate --sync "$win" >/dev/null 2>&1
  sleep 0.3
}

# pick_from_menu KEY ITEM: opens a menu of the focused game window with KEY
# and, once its popup is up, picks ITEM.
pick_from_menu() {
  local before
  before=$(game_windows)
  xdotool key "$1"
  wait_until 20 more_game_windows_than "$before" || { echo "the menu did not open"; return 1; }
  xdotool key "$2"
}
game_windows() { xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | wc -l; }
more_game_windows_than() { [ "$(game_windows)" -gt "$1" ]; }

# game_ended: the game's process has exited (it may wait to be reaped).
game_ended() {
  local state
  state=$(ps -o stat= -p "$game_pid")
  [ -z "$state" ] || [ "${state:0:1}" = Z ]
}

# new_game: Juego, Nuevo in the focused game window.
new_game() { pick_from_menu alt+j n; }

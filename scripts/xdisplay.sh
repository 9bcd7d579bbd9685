# SPDX-License-Identifier: MIT
# A virtual X display with a window manager, for the end-to-end tests and the
# screenshot. Sourced. Gives $work, a scratch folder removed at exit; $pids,
# processes ended at exit; needs, check, finish, wait_until and start_display.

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

# wait_until SECONDS CMD...: runs CMD until it succeeds, for at most SECONDS.
wait_until() {
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# The window manager is up once it has named itself on the root window.
wm_running() { xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# start_display [WM]: a private Xvfb on a free display, with openbox (or WM) on it.
start_display() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$work/display")"
  "${1:-openbox}" >/dev/null 2>&1 &
  pids+=($!)
  wait_until 10 wm_running
  sleep 0.5
}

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

# new_game: Juego, Nuevo in the focused game window.
new_game() { xdotool key alt+j; sleep 0.3; xdotool key n; }

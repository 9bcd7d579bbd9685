#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sound through the desktops' sound servers, started privately, side by side
# in one run:
#   - from a cue's play to its first sound at the server's sink (a null sink's
#     monitor, recorded by parec), at a running game's rhythm (a cue every 0.5
#     to 3.5 s), on PipeWire (with pipewire-pulse, SDL's default driver) and
#     on PulseAudio, idle and with two CPU hogs: median and p90;
#   - CPU of the game playing at its fastest pace plus the sound server's and
#     the X server's, against the floor program (beside the idle sound server)
#     and the game on SDL's dummy driver;
#   - wake-ups of the game's sound threads while it stands before a game and
#     after a game's end.
# The machine's load average is printed beside each figure.
#   bench/sound_servers.sh [--quick] [--before MODULE] [--bin DIR] [--only PART]
# --before MODULE measures the latencies of another build's sound module too,
# in the same run (today's, say). --only latency, cpu or wakeups runs that
# part alone. Builds in build-bench unless --bin is given.
# shellcheck source-path=SCRIPTDIR
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=0 before="" bin="" only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --before) before=$(realpath "$2"); shift ;;
    --bin) bin=$(cd "$2" && pwd); shift ;;
    --only) only=$2; shift ;;
    *) echo "usage: $0 [--quick] [--before MODULE] [--bin DIR] [--only PART]" >&2; exit 2 ;;
  esac
  shift
done
if [ -z "$bin" ]; then
  build=${TARQUEL_BENCH_BUILD:-$root/build-bench}
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DTARQUEL_BENCH=ON >/dev/null || exit 1
  cmake --build "$build" -j2 --target quelvo bench_floor bench_game sink_probe tarquel_sounds >/dev/null || exit 1
  bin=$build/bin
fi
# shellcheck source=../scripts/xdisplay.sh
source "$root/scripts/xdisplay.sh"
# shellcheck source=../tests/sound/servers/servers.sh
source "$root/tests/sound/servers/servers.sh"
needs Xvfb openbox xdotool pipewire wireplumber pipewire-pulse pulseaudio pactl parec dbus-daemon
hogs=()
stop_hogs() { for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null; done; hogs=(); }
trap 'stop_hogs; stop_recording; stop_servers; cleanup' EXIT
private_session
start_display

cues=30 seconds=10 rounds=5
[ "$quick" = 1 ] && cues=4 seconds=2 rounds=1
load() { cut -d' ' -f1 /proc/loadavg; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[n++] = $1 } END { print v[int((n - 1) / 2)] }'; }
start_hogs() { for _ in 1 2; do (while :; do :; done) & hogs+=($!); done; }

# latency SERVER [MODULE]: "median p90 missed" of the cues' latencies.
latency() {
  "start_$1" || { echo "- - no-server"; return; }
  local args=(--dir "$work" --listen rec.monitor)
  [ -n "${2:-}" ] && args+=(--module "$2")
  rm -f "$work/cues.in"; mkfifo "$work/cues.in"
  (cd "$bin" && exec ./sink_probe "${args[@]}" <"$work/cues.in" >"$work/cues.out" 2>/dev/null) &
  local probe=$!
  exec 5>"$work/cues.in"
  for _ in $(seq "$cues"); do
    echo play >&5
    sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.2f", 0.5 + 3 * r / 32767 }')"
  done
  echo quit >&5; exec 5>&-; wait "$probe"
  stop_servers
  awk '$1 == "latency" { print $2 } $1 == "missed" { missed++ } END { print "missed", missed + 0 }' "$work/cues.out" \
    | sort -n | awk '/missed/ { m = $2; next } { v[n++] = $1 }
      END { if (n == 0) { print "- -", m; exit } printf "%.1f %.1f %d\n", v[int((n - 1) / 2)], v[int(0.9 * (n - 1))], m }'
}

# ticks PID...: CPU clock ticks used so far by these processes, all threads.
ticks() { local t=0 pid; for pid; do t=$((t + $(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo 0))); done; echo "$t"; }

# cpu SERVER|none COMMAND...: CPU (% of one core) of COMMAND, the sound
# server and the X server over $seconds.
cpu() {
  local server=$1; shift
  [ "$server" != none ] && { "start_$server" || { echo "-"; return; }; }
  (cd "$bin" && exec "$@" >/dev/null 2>&1) &
  local game=$! before after
  sleep 2
  before=$(ticks "$game" "$xvfb_pid" "${server_pids[@]}")
  sleep "$seconds"
  after=$(ticks "$game" "$xvfb_pid" "${server_pids[@]}")
  kill "$game" 2>/dev/null; wait "$game" 2>/dev/null
  [ "$server" != none ] && stop_servers
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / hz / s }'
}

# switches PID: context switches of the process's sound threads (SDL's, the
# servers' client loops, and every thread but Qt's and the main one).
switches() {
  local total=0 task name
  for task in /proc/"$1"/task/*; do
    name=$(cat "$task/comm" 2>/dev/null) || continue
    case "$name" in quelvo|QXcbEventQueue|QDBusConnection|gmain|gdbus|dconf*|Qt*) continue ;; esac
    total=$((total + $(awk '/ctxt_switches/ { s += $2 } END { print s + 0 }' "$task/status" 2>/dev/null || echo 0)))
  done
  echo "$total"
}

# ticks_stopped: whether the game's timer has ticked, and no more for 1.5 s.
ticks_stopped() {
  local before
  before=$(grep -c 'tarquel-trace.* tick' "$work/game.log")
  sleep 1.5
  [ "$before" -gt 0 ] && [ "$(grep -c 'tarquel-trace.* tick' "$work/game.log")" = "$before" ]
}

# standing SERVER: wake-ups of the sound side over $seconds before a game, and
# after a game's end (three balls lost with the paddle left alone) once the
# device had time to close.
standing() {
  "start_$1" || { echo "- -"; return; }
  TARQUEL_TRACE=1 launch_game "$bin" "$work/game.log" ./quelvo || { echo "- -"; return; }
  local a b c d
  sleep 1; a=$(switches "$game_pid"); sleep "$seconds"; b=$(switches "$game_pid")
  new_game
  wait_until 120 ticks_stopped
  sleep 7; c=$(switches "$game_pid"); sleep "$seconds"; d=$(switches "$game_pid")
  kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null
  stop_servers
  echo "$((b - a)) $((d - c))"
}

echo "Sound servers: $(pipewire --version | grep -o 'libpipewire [0-9.]*' | tail -1), $(pulseaudio --version); SDL $(pkg-config --modversion sdl2 2>/dev/null || echo 2)"
part() { [ -z "$only" ] || [ "$only" = "$1" ]; }
if part latency; then
echo
echo "From a cue's play to its sound at the sink, ms (a cue every 0.5-3.5 s; $cues cues each)"
printf '%-34s %8s %8s %7s %6s\n' "" median p90 missed load
row() { printf '%-34s %8s %8s %7s %6s\n' "$1" "$2" "$3" "$4" "$5"; }
for server in pipewire pulseaudio; do
  for hogged in 0 1; do
    label=$server; [ "$hogged" = 1 ] && { label="$server, two CPU hogs"; start_hogs; }
    # shellcheck disable=SC2046
    row "$label" $(latency "$server") "$(load)"
    if [ -n "$before" ]; then
      # shellcheck disable=SC2046
      row "  the same, --before module" $(latency "$server" "$before") "$(load)"
    fi
    stop_hogs
  done
done
echo "Targets on PipeWire: median <= 25 ms and p90 <= 45 ms idle, p90 <= 60 ms with the hogs; PulseAudio no worse than --before"
fi
if part cpu; then
echo
echo "CPU during play at the fastest pace, % of one core over ${seconds} s (program + sound server + X server),"
echo "median of $rounds rounds taken in turn: on this virtual machine one reading varies by up to three times"
for server in pipewire pulseaudio; do
  floors=() games=() dummies=() l=$(load)
  for _ in $(seq "$rounds"); do
    floors+=("$(cpu "$server" ./bench_floor --move)")
    games+=("$(cpu "$server" ./bench_game)")
    dummies+=("$(cpu none env SDL_AUDIODRIVER=dummy ./bench_game)")
  done
  floor=$(median "${floors[@]}") game=$(median "${games[@]}") dummy=$(median "${dummies[@]}")
  printf '%-12s floor %6s%%  game %6s%%  game on dummy %6s%%  game/floor %s  target <= 1.50  (load %s to %s)\n' \
    "$server" "$floor" "$game" "$dummy" "$(awk -v g="$game" -v f="$floor" 'BEGIN { if (f > 0) printf "%.2f", g / f; else print "-" }')" "$l" "$(load)"
done
fi
if part wakeups; then
echo
echo "Wake-ups of the sound side over ${seconds} s (target 0)"
for server in pipewire pulseaudio; do
  l=$(load)
  # shellcheck disable=SC2046
  set -- $(standing "$server")
  printf '%-12s standing before a game %4s   after a game'"'"'s end %4s   (load %s)\n' "$server" "${1:--}" "${2:--}" "$l"
done
fi

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sound through the desktops' sound servers, started privately, side by side
# in one run:
#   - from a cue's play to its first sound at the server's sink (a null sink's
#     monitor, recorded by parec), at a running game's rhythm (a cue every 0.5
#     to 3.5 s), on PipeWire (with pipewire-pulse, SDL's default driver) and
#     on PulseAudio, idle and with two CPU hogs: median and p90;
#   - CPU of the game playing at its fastest pace plus the sound server's and
#     the X server's, against the floor program with one held stream beside
#     it (held_stream: the device opened as the game opens it, playing
#     silence), and against the floor alone: the three at once, each with its
#     own servers, read second by second;
#   - wake-ups of the game's sound threads while it stands before a game and
#     after a game's end.
# The machine's load average is printed beside each figure. Exits non-zero
# when the game costs more than its limit, a standing game wakes its sound
# side, or a figure could not be taken.
#   bench/run_sound.sh [--quick] [--rounds N] [--before MODULE] [--bin DIR]
#                          [--cpu | --only PART]
# --before MODULE measures the latencies of another build's sound module too,
# in the same run (today's, say). --cpu runs the CPU and wake-up parts, --only
# latency, cpu or wakeups that part alone. Builds in build-bench unless --bin
# is given.
# shellcheck source-path=SCRIPTDIR
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=0 before="" bin="" only="" rounds=""
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --before) before=$(realpath "$2"); shift ;;
    --bin) bin=$(cd "$2" && pwd); shift ;;
    --rounds) rounds=$2; shift ;;
    --cpu) only="cpu wakeups" ;;
    --only) only=$2; shift ;;
    *) echo "usage: $0 [--quick] [--rounds N] [--before MODULE] [--bin DIR] [--cpu | --only PART]" >&2; exit 2 ;;
  esac
  shift
done
# shellcheck source=lib/build.sh
source "$root/bench/lib/build.sh"
[ -n "$bin" ] || bin=$(bench_bin quelvo bench_floor bench_game held_stream cpu_clock sink_probe tarquel_sounds) || exit 1
# shellcheck source=../scripts/lib/xdisplay.sh
source "$root/scripts/lib/xdisplay.sh"
# shellcheck source=../scripts/lib/sound_servers.sh
source "$root/scripts/lib/sound_servers.sh"
needs taskset Xvfb openbox xdotool pipewire wireplumber pipewire-pulse pulseaudio pactl parec dbus-daemon
hogs=()
stop_hogs() { for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null; done; hogs=(); }
trap 'stop_hogs; stop_recording; stop_servers; cleanup' EXIT
private_session
start_display

cues=30 seconds=10
[ "$quick" = 1 ] && cues=4 seconds=2 rounds=${rounds:-1}
# Nine rounds for the CPU: each round's servers start their timers at a new
# phase to the other worlds', which moves one round's ratio by up to a fifth.
rounds=${rounds:-9}
# During play the game may cost a tenth more than the floor beside one held
# stream: any game whose cues are heard within a tick holds that stream.
cpu_limit=1.10
core=$(($(nproc) - 1))
failed=0
load() { cut -d' ' -f1 /proc/loadavg; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[n++] = $1 } END { print v[int((n - 1) / 2)] }'; }
# range VALUE...: "[least-most]", so that a median shows how far the rounds
# strayed from it.
range() { printf '%s\n' "$@" | sort -n | awk '{ v[n++] = $1 } END { printf "[%.2f-%.2f]", v[0], v[n - 1] }'; }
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

# world NAME SERVER COMMAND... [+ COMMAND...]: the commands in the
# background in a world of their own, with its own X server, session bus and
# sound server, so that several worlds are measured over the same seconds
# without sharing a server. Once all run, every process of the world is listed
# in $work/NAME.pids, comma-separated; SIGTERM to $world ends it all. All
# worlds run on one core: on this virtual machine a wake-up that crosses from
# one core to another (client to server and back, a few hundred a second)
# costs three to six times one that stays, and where the scheduler puts each
# thread is chance; on one core every world pays alike.
world() {
  live_world "$@" >/dev/null 2>&1 &
  world=$!
}
live_world() {
  local name=$1 server=$2 word command=() programs=(); shift 2
  local work=$work/$name pids=() server_pids=()
  mkdir "$work" || exit 1
  taskset -p -c "$core" "$BASHPID" >/dev/null || exit 1
  trap 'kill "${programs[@]}" 2>/dev/null; stop_servers; cleanup' EXIT
  trap 'exit 0' TERM
  private_session && start_xvfb >/dev/null && "start_$server" || exit 1
  for word in "$@" +; do
    if [ "$word" != + ]; then command+=("$word"); continue; fi
    (cd "$bin" && exec "${command[@]}" >/dev/null 2>&1) &
    programs+=($!) command=()
  done
  local list="${programs[*]} $xvfb_pid ${server_pids[*]}"
  echo "${list// /,}" >"$work.pids"
  wait
}

# cpu_round SERVER: the game, the floor, and the floor beside a held stream,
# each in its world on SERVER, side by side over the same $seconds: one line
# a second with the three worlds' CPU (% of one core), or nothing if a world
# did not start.
cpu_round() {
  local worlds=()
  rm -f "$work"/*.pids
  world game "$1" ./bench_game; worlds+=("$world")
  world floor "$1" ./bench_floor --move; worlds+=("$world")
  world held "$1" ./bench_floor --move + ./held_stream; worlds+=("$world")
  if wait_until 30 test -s "$work/game.pids" -a -s "$work/floor.pids" -a -s "$work/held.pids"; then
    sleep 2
    "$bin/cpu_clock" "$seconds" "$(cat "$work/game.pids")" "$(cat "$work/floor.pids")" "$(cat "$work/held.pids")"
  fi
  kill "${worlds[@]}" 2>/dev/null; wait "${worlds[@]}" 2>/dev/null
}

# round_figures: from a round's lines, the median second of each world, and
# the median of each second's ratio of the game to the floor beside a held
# stream: "game floor held ratio", or "- - - -".
round_figures() {
  awk 'function median(v, n,   i, j, t) {
         for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
         return v[int((n + 1) / 2)] }
       $3 > 0 { n++; g[n] = $1; f[n] = $2; h[n] = $3; r[n] = $1 / $3 }
       END { if (n == 0) { print "- - - -"; exit }
             printf "%.2f %.2f %.2f %.4f\n", median(g, n), median(f, n), median(h, n), median(r, n) }'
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
part() { [ -z "$only" ] || [[ " $only " == *" $1 "* ]]; }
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
echo "CPU during play at the fastest pace, % of one core, each program with its own sound server and X server: the"
echo "game, the floor, and the floor beside a held stream run side by side and are read second by second (now and"
echo "then this machine charges every waking thread many times its cost, for a second or for ten); medians of"
echo "$rounds rounds of $seconds s, and the median [range] of each round's ratio of the game to the floor beside a held stream"
for server in pipewire pulseaudio; do
  games=() floors=() helds=() ratios=() l=$(load)
  for _ in $(seq "$rounds"); do
    read -r game floor held ratio < <(cpu_round "$server" | round_figures)
    games+=("$game") floors+=("$floor") helds+=("$held") ratios+=("$ratio")
  done
  ratio=- spread=""
  [[ " ${ratios[*]} " == *" - "* ]] || ratio=$(printf '%.2f' "$(median "${ratios[@]}")") spread=$(range "${ratios[@]}")
  verdict=met
  awk -v r="$ratio" -v m="$cpu_limit" 'BEGIN { exit !(r != "-" && r <= m) }' || { verdict=MISSED; failed=1; }
  printf '%-11s game %5s%%  floor %5s%%  floor + held stream %5s%%  game / held stream %s %s (at most %s: %s)  load %s to %s\n' \
    "$server" "$(median "${games[@]}")" "$(median "${floors[@]}")" "$(median "${helds[@]}")" "$ratio" "$spread" \
    "$cpu_limit" "$verdict" "$l" "$(load)"
done
fi
if part wakeups; then
echo
echo "Wake-ups of the sound side over ${seconds} s (target 0)"
for server in pipewire pulseaudio; do
  l=$(load)
  # shellcheck disable=SC2046
  set -- $(standing "$server")
  verdict=met
  if [ "${1:--}" != 0 ] || [ "${2:--}" != 0 ]; then verdict=MISSED failed=1; fi
  printf '%-11s standing before a game %4s   after a game'"'"'s end %4s   (%s)  load %s\n' "$server" "${1:--}" "${2:--}" \
    "$verdict" "$l"
done
fi
# The run's verdict, as its exit status.
[ "$failed" = 0 ]

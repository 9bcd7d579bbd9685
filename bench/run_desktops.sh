#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game through the desktops' own compositors, side by side with the floor
# (bench/subjects/floor.cpp) under the same compositor in one run: GNOME
# Shell nested in a private Xvfb (scripts/lib/gnome.sh), KWin on Wayland in
# one and KWin on X11 managing one (scripts/lib/kwin.sh). On each, the game
# as a Wayland client and as an X11 program on the compositor's Xwayland, the
# mode players get started with QT_QPA_PLATFORM unset, as a desktop starts
# it; the floor always on the platform the game is on. In each mode:
#   - launch to the first of the compositor's frames that shows the
#     playfield, peak resident memory, and a key typed on the Xvfb to the
#     frame that shows the paddle at its new place, read off the Xvfb's
#     screen (desktop_watch); the programs take turns;
#   - CPU of program, compositor and X server (Xwayland, or the Xvfb under
#     KWin on X11) during play at the fastest pace, bench_game against
#     bench_floor --move beside one held sound stream, taking turns, each
#     turn's figure its median second (cpu_clock);
#   - wake-ups of the game standing before a game, and in the players' mode
#     after a game's end: none on its sound side, no more than the floor's in
#     all.
# The compositors' and Qt's versions and the machine's load average are
# printed beside the figures. Exits 1 when a figure misses its limit or could
# not be taken, 77 when no compositor could start.
#   bench/run_desktops.sh [--quick] [--bin DIR] [--only "gnome kwin kwin-x11"]
# --quick takes a few seconds a compositor, in the players' mode alone, and
# holds the figures to nothing (the smoke test). Builds in build-bench unless
# --bin is given.
# shellcheck source-path=SCRIPTDIR
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=0 bin="" only="gnome kwin kwin-x11"
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --bin) bin=$(cd "$2" && pwd); shift ;;
    --only) only=$2; shift ;;
    *) echo "usage: $0 [--quick] [--bin DIR] [--only \"gnome kwin kwin-x11\"]" >&2; exit 2 ;;
  esac
  shift
done
# shellcheck source=lib/build.sh
source "$root/bench/lib/build.sh"
[ -n "$bin" ] || bin=$(bench_bin quelvo bench_floor bench_game held_stream desktop_watch cpu_clock tarquel_sounds) || exit 1
export SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8

# settle: seconds a program is left after its window shows, for its start
# to be over before it is measured. Nine turns of CPU: one round's ratio
# strays by a fifth either way, so the verdict is on the median of nine.
if [ "$quick" = 1 ]; then
  launches=(--rounds 1 --keys 2 --settle 100 --still 300) cpu_rounds=1 seconds=1 standing_rounds=1 standing=1
  settle=0.5
else
  launches=(--rounds 10 --keys 30) cpu_rounds=9 seconds=10 standing_rounds=2 standing=10 settle=2
fi
limits=(--start-limit 1.10 --memory-limit 1.15 --key-limit 1.10 --key-margin 16.7)
cpu_limit=1.10
game_title='^Tarquel +Ver 1\.0 +por el Taller de Juegos Tarquel$'
floor_title='^Floor$'
load() { cut -d' ' -f1 /proc/loadavg; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[n++] = $1 } END { print v[int((n - 1) / 2)] }'; }
range() { printf '%s\n' "$@" | sort -n | awk '{ v[n++] = $1 } END { printf "[%.2f-%.2f]", v[0], v[n - 1] }'; }
at_most() { awk -v v="$1" -v m="$2" 'BEGIN { exit !(v != "-" && v <= m) }'; }
# judge MET: said is "met" or "MISSED", and the run's verdict is kept (a
# quick run's figures are held to nothing).
judge() {
  said=met
  [ "$1" = 1 ] && return
  said=MISSED
  [ "$quick" = 1 ] || missed=1
}
# not_taken WHAT: a figure that could not be taken fails any run.
not_taken() { echo "  $1: not taken"; missed=1; }
# shellcheck source=lib/standing.sh
source "$root/bench/lib/standing.sh"

# Each desktop sets: kind (gnome or kwin), desktop (its name and version),
# compositor (its process), modes, players (the mode players get).
start_desktop() {
  source "$root/scripts/lib/xdisplay.sh"
  case $1 in
    gnome)
      source "$root/scripts/lib/gnome.sh"
      start_gnome
      kind=gnome desktop="GNOME Shell $(gnome-shell --version | awk '{print $3}')" compositor=$gnome_pid
      modes="wayland x11" players=x11
      # Left to itself, the game is an X11 program where Qt draws no GNOME
      # title bar for a Wayland window (DesktopPlatform).
      [ -z "$(find /usr/lib -path '*qt6/plugins/wayland-decoration-client/libadwaita.so' -print -quit)" ] ||
        players=wayland
      mkdir -m 700 "$work/runtime" ;;
    kwin | kwin-x11)
      source "$root/scripts/lib/kwin.sh"
      if [ "$1" = kwin ]; then
        start_kwin wayland
        desktop="KWin $kwin_version on Wayland" modes="wayland xwayland" players=wayland
      else
        start_kwin x11
        desktop="KWin $kwin_version on X11" modes=x11 players=x11
      fi
      kind=kwin compositor=$kwin_pid ;;
  esac
}

# as_players MODE: the game's mode, "unset" where MODE is what players get
# (under KWin on X11 the session's own words leave QT_QPA_PLATFORM unset).
as_players() {
  if [ "$1" = "$players" ] && [ "${kwin_mode:-}" != x11 ]; then echo unset; else echo "$1"; fi
}
# session_words MODE: the session's environment in MODE, one NAME=VALUE a line.
session_words() {
  if [ "$kind" = gnome ]; then
    gnome_env "$1" && echo "XDG_RUNTIME_DIR=$work/runtime"
  else
    kwin_env "$1"
  fi
}
# shellcheck disable=SC2317  # called through wait_until
shown() {
  if [ "$kind" = gnome ]; then gnome_windows | cut -d' ' -f9- | grep -Eq "$1"; else kwin_window "$1"; fi
}
mode_name() {
  case $1 in
    wayland) echo "the game a Wayland client" ;;
    x11) if [ "${kwin_mode:-}" = x11 ]; then echo "the game an X11 program"; else echo "the game an X11 program on Xwayland"; fi ;;
    xwayland) echo "the game an X11 program on Xwayland" ;;
  esac
}

# run TITLE MODE LOG COMMAND...: COMMAND started in the game's folder in the
# session's environment in MODE, its output in LOG; sets program once a
# window of that title is up, or fails.
run() {
  local title=$1 words
  mapfile -t words < <(session_words "$2")
  (cd "$bin" && exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "${words[@]}" "${@:4}") >"$3" 2>&1 &
  program=$!
  pids+=("$program")
  wait_until 20 shown "$title" || { end_program; return 1; }
}
end_program() { kill "$program" 2>/dev/null; wait "$program" 2>/dev/null; }
# turns ROUND: the programs' order in that round.
turns() { if [ $(($1 % 2)) = 0 ]; then echo floor game; else echo game floor; fi; }

# The X server of the desktop's X11 programs: the compositor's Xwayland, or
# the Xvfb that KWin manages on X11.
x_server() {
  local child
  if [ "${kwin_mode:-}" = x11 ]; then echo "$xvfb_pid"; return; fi
  cat /proc/"$compositor"/task/*/children 2>/dev/null | tr ' ' '\n' | while read -r child; do
    [ "$(cat "/proc/$child/comm" 2>/dev/null)" = Xwayland ] && echo "$child"
  done
}

launches_part() {
  local mode=$1 floor game l status
  l=$(load)
  mapfile -t floor < <(session_words "$mode")
  mapfile -t game < <(session_words "$(as_players "$mode")")
  (cd "$bin" && ./desktop_watch --title "$desktop, $(mode_name "$mode")" "${launches[@]}" "${limits[@]}" \
    -- floor env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "${floor[@]}" ./bench_floor \
    -- quelvo env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "${game[@]}" ./quelvo)
  status=$?
  echo "  load $l to $(load)"
  case $status in 0) ;; 1) judge 0 ;; *) not_taken "start-up and keys" ;; esac
}

# cpu_turn WHICH MODE: "total program compositor server" of one turn, % of
# one core, the median of its seconds. Both run on the mode's platform, as
# bench_game has no DesktopPlatform. The floor's turn holds one sound stream
# beside it (held_stream), counted with it: while a game runs the game holds
# its stream open so that a cue is heard within a tick, and on SDL's dummy
# driver that stream alone costs about 0.1 % of a core, where KWin and the
# floor together take about 3 % (bench/README.md, the held stream).
cpu_turn() {
  local title=$floor_title command=(./bench_floor --move) server groups stream=""
  [ "$1" = game ] && title=$game_title command=(./bench_game)
  if [ "$1" = floor ]; then
    "$bin/held_stream" >/dev/null 2>&1 &
    stream=$!
    pids+=("$stream")
  fi
  run "$title" "$2" /dev/null "${command[@]}" || { end_stream "$stream"; return 1; }
  sleep "$settle"
  server=$(x_server)
  groups=("$program${stream:+,$stream}" "$compositor" ${server:+"$server"})
  "$bin/cpu_clock" "$seconds" "${groups[@]}" | awk '
    function median(v, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      return v[int((n + 1) / 2)] }
    { n++; p[n] = $1; c[n] = $2; s[n] = NF > 2 ? $3 : 0; t[n] = p[n] + c[n] + s[n] }
    END { if (n) printf "%.2f %.2f %.2f %.2f\n", median(t, n), median(p, n), median(c, n), median(s, n) }'
  end_program
  end_stream "$stream"
}
end_stream() { [ -z "$1" ] || { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; }; }

cpu_part() {
  local mode=$1 l r which total own comp server ratio exact
  local -A figures=()
  local ratios=()
  l=$(load)
  for r in $(seq "$cpu_rounds"); do
    for which in $(turns "$r"); do
      read -r total own comp server < <(cpu_turn "$which" "$mode") || { not_taken "CPU of the $which"; return; }
      figures[$which]+=" $total" figures[$which-own]+=" $own" figures[$which-comp]+=" $comp"
      figures[$which-server]+=" $server"
    done
    ratios+=("$(awk -v g="${figures[game]##* }" -v f="${figures[floor]##* }" 'BEGIN { printf "%.4f", (f > 0 ? g / f : 0) }')")
  done
  # Three decimals: 1.104 is over 1.10, which two would hide.
  exact=$(median "${ratios[@]}") ratio=$(printf '%.3f' "$exact")
  echo "CPU during play at the fastest pace, % of one core: program + compositor + X server (each turn's median" \
    "second of $seconds; $cpu_rounds turns each, taken in turn; median and each round's ratio)"
  for which in floor game; do
    # shellcheck disable=SC2086  # the figures' words
    printf '  %-6s %6s = %s + %s + %s\n' "$which" "$(median ${figures[$which]})" "$(median ${figures[$which-own]})" \
      "$(median ${figures[$which-comp]})" "$(median ${figures[$which-server]})"
  done
  judge "$(at_most "$exact" "$cpu_limit" && echo 1)"
  echo "  game / floor $ratio $(range "${ratios[@]}") (at most $cpu_limit: $said)  load $l to $(load)"
}

# desktop NAME: every mode on that desktop (quick: the players' alone).
desktop() {
  start_desktop "$1"
  echo
  echo "== $desktop; Qt $qt; load average $(cut -d' ' -f1-3 /proc/loadavg)"
  local mode
  for mode in $modes; do
    [ "$quick" = 1 ] && [ "$mode" != "$players" ] && continue
    echo
    echo "-- $(mode_name "$mode")$([ "$mode" = "$players" ] && echo ", as players get it (QT_QPA_PLATFORM unset)")"
    launches_part "$mode"
    cpu_part "$mode"
    standing_part "$mode"
  done
  [ "$missed" = 0 ]
}

qt=$(pkg-config --modversion Qt6Core 2>/dev/null || echo "(version unknown)")
missed=0 status=0 ran=0
for name in $only; do
  (desktop "$name")
  case $? in
    0) ran=1 ;;
    77) ;;
    *) ran=1 status=1 ;;
  esac
done
[ "$ran" = 1 ] || exit 77
exit "$status"

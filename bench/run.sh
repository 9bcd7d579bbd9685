#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures the game against the floor, a bare Qt 6 program with the same
# window (bench/subjects/floor.cpp), side by side and interleaved, and prints a table.
#   bench/run.sh            builds in build-bench (Release with debug info),
#                           then runs everything: about seven minutes
#   bench/run.sh --quick    a few seconds, for the smoke test
#   bench/run.sh --bin DIR  uses the programs already built in DIR
# Start-up and running costs are measured on a private Xvfb display with no
# window manager; ticks on Qt's offscreen platform; sound on SDL's dummy
# device (SDL_AUDIODRIVER overrides it for the tick and cue figures, never for
# the running ones). Run it on an otherwise idle machine. The sound through
# real sound servers (PipeWire, PulseAudio), the game's running cost there
# included, is measured by bench/run_sound.sh, beside this one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=0
bin=""
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --bin) bin=$(cd "$2" && pwd); shift ;;
    *) echo "usage: $0 [--quick] [--bin DIR]" >&2; exit 2 ;;
  esac
  shift
done

# shellcheck source=lib/build.sh
source "$root/bench/lib/build.sh"
[ -n "$bin" ] || bin=$(bench_bin quelvo bench_floor bench_game start_watch cpu_watch tick_cost report_cost \
  cue_latency cue_cost tarquel_sounds) || exit 1
cd "$bin"  # the game finds its sounds in the folder it starts in
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

if [ "$quick" = 1 ]; then
  start="--rounds 1 --settle 100"
  running="--rounds 1 --seconds 0.5 --settle 100"
  standing="--rounds 1 --seconds 0.5 --settle 100"
  ticks=10 cues=5 reports=5
else
  start="--rounds 20 --settle 500"
  running="--rounds 5 --seconds 10 --settle 1000"
  standing="--rounds 2 --seconds 10 --settle 1000"
  ticks=1000 cues=300 reports=200
fi

# shellcheck source=../scripts/lib/xdisplay.sh
source "$root/scripts/lib/xdisplay.sh"

if command -v Xvfb >/dev/null; then
  start_xvfb  # no window manager: the floor and the game are measured bare
  # shellcheck disable=SC2086
  ./start_watch $start --paint-limit 1.10 --memory-limit 1.15 \
    -- floor ./bench_floor -- quelvo ./quelvo
  echo
  # While a game runs its sound stream stays open between hits, so that cues
  # are heard within a tick. On a real server that held stream is a cost of
  # its own, which bench/run_sound.sh puts beside the floor; on SDL's
  # dummy driver it costs next to nothing, and the game may cost a tenth more
  # than the floor alone.
  # shellcheck disable=SC2086
  SDL_AUDIODRIVER=dummy ./cpu_watch --xvfb "$xvfb_pid" $running --title "Running at 30 ms, sound on SDL's dummy driver" \
    --cpu-limit 1.10 --interval 30 \
    -- "floor, moving" ./bench_floor --move -- "game, playing" ./bench_game \
    -- "game, no sound device" env SDL_AUDIODRIVER=none ./bench_game
  echo
  # shellcheck disable=SC2086
  ./cpu_watch --xvfb "$xvfb_pid" $standing --title "Standing before a game" --still 1 \
    -- "floor, still" ./bench_floor -- "quelvo, before a game" ./quelvo
  echo
else
  echo "Xvfb is missing: start-up and running costs are left out"
fi

QT_QPA_PLATFORM=offscreen ./tick_cost "$ticks" 2>/dev/null
echo
# A failed cue's report on the X display, as a player sees it, where there is one.
if [ -n "${xvfb_pid:-}" ]; then
  QT_QPA_PLATFORM=xcb ./report_cost "$reports" 2>/dev/null
else
  QT_QPA_PLATFORM=offscreen ./report_cost "$reports" 2>/dev/null
fi
echo
./cue_latency "$cues" 2>/dev/null
if [ "$quick" = 0 ]; then
  echo
  ./cue_cost 1000
fi

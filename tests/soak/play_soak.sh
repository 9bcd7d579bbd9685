#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real game played for a long while in a virtual display with a window
# manager, by a player that follows the ball with g and h, starts a new game
# after each end, opens and closes the instructions and the about window, and
# now and then takes the sound files away and puts them back, dismissing the
# reports that follow. The sound goes to a private PulseAudio server with a
# null sink, or to SDL's dummy driver where none can start.
# Every SAMPLE seconds it notes the game's resident memory, descriptors and
# threads, and its windows and pixmaps in the X server. After WARMUP seconds
# and a whole round of the player's steps, nothing may grow: memory by
# MEMORY_PCT at most (1 % unless given), the rest not at all. When threads
# or descriptors grow, it names what the game held at the last of those
# samples and not at the first, and the other way round: threads by name,
# descriptors by what they point at. The game is played for SECONDS, and on
# a machine so busy that fewer than three samples count by then, on until
# they do, for four times as long at most.
# Usage: play_soak.sh QUELVO SOUND_FOLDER BALL_FOLLOWER SECONDS WARMUP SAMPLE [MEMORY_PCT [SAMPLES_FILE]]
set -uo pipefail
quelvo=$(realpath "$1")
sounds=$(realpath "$2")
follower=$(realpath "$3")
seconds=$4 warmup=$5 every=$6
memory_pct=${7:-1}
samples=${8:-}

source "$(dirname "$0")/../../scripts/lib/xdisplay.sh"
needs Xvfb openbox xdotool xrestop
samples=${samples:-$work/samples}
start_display
export TARQUEL_TRACE=1

# start_sound_server: a PulseAudio of our own, its socket in a private
# runtime folder, playing into a null sink. False where none starts.
start_sound_server() {
  command -v pulseaudio >/dev/null || return 1
  export XDG_RUNTIME_DIR=$work/run PULSE_RUNTIME_PATH=$work/run/pulse HOME=$work
  mkdir -p "$PULSE_RUNTIME_PATH" && chmod 700 "$XDG_RUNTIME_DIR"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --load="module-native-protocol-unix socket=$PULSE_RUNTIME_PATH/native auth-anonymous=1" \
    --load="module-null-sink sink_name=soak" >"$work/pulse.log" 2>&1 &
  pids+=($!)
  export PULSE_SERVER=unix:$PULSE_RUNTIME_PATH/native
  wait_until 5 test -S "$PULSE_RUNTIME_PATH/native"
}
if start_sound_server; then
  export SDL_AUDIODRIVER=pulseaudio
  echo "sound: a private PulseAudio server, null sink"
else
  export SDL_AUDIODRIVER=dummy
  echo "sound: SDL's dummy driver (no PulseAudio server would start)"
fi

mkdir "$work/game" "$work/aside"
cp "$sounds"/golpe.wav "$sounds"/50puntos.wav "$sounds"/pierde.wav "$work/game/"
log=$work/game.log
launch_game "$work/game" "$log" "$quelvo" || exit 1
"$follower" "$win" $((4 * seconds)) &
follower_pid=$!
pids+=("$follower_pid")

ticks() { grep -c ' tick' "$log"; }
reports() { grep -c ' report ' "$log"; }
shown() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
gone() { [ -z "$(shown "$1")" ]; }

# Enter on every report that is up; true if there was one.
dismiss_reports() {
  local box any=1
  for _ in 1 2 3 4 5; do
    box=$(shown '^quelvo$')
    [ -n "$box" ] || break
    any=0
    timeout 5 xdotool windowactivate --sync "$box" >/dev/null 2>&1 && xdotool key Return
    sleep 0.2
  done
  return "$any"
}

# move_sounds FROM TO: the sound files from one folder to the other, if there.
move_sounds() {
  local name
  for name in golpe.wav 50puntos.wav pierde.wav; do
    [ ! -e "$work/$1/$name" ] || mv "$work/$1/$name" "$work/$2/"
  done
}

# open_and_close KEY TITLE CLOSE_KEYS...: a dialog of the menu, opened and
# closed again from the keyboard. The about window opens again with the focus
# where it was left, on Cerrar or on the text, so the keys that close it are
# tried a second time from the other place.
open_and_close() {
  local key=$1 title=$2 dialog
  shift 2
  focus_game
  xdotool key "$key"
  dialog=$(timeout 10 xdotool search --sync --onlyvisible --name "$title" | head -1)
  if [ -z "$dialog" ]; then echo "note: $title did not open"; return; fi
  for _ in 1 2 3; do
    dismiss_reports  # a cue may have failed meanwhile
    timeout 5 xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
    xdotool key "$@"
    wait_until 5 gone "$title" && break
  done
  gone "$title" || echo "note: $title did not close"
  focus_game
}

# The player keeps the last cue's file open, or none after a cue that failed:
# sound files are counted apart from the other descriptors.
open_sounds() { find "/proc/$game_pid/fd" -mindepth 1 -lname "$work/*.wav" | wc -l; }
other_descriptors() { find "/proc/$game_pid/fd" -mindepth 1 ! -lname "$work/*.wav" | wc -l; }

# What the game holds, so that a figure that grows names what grew: its
# threads by name, and its descriptors (the sound files' aside) by what they
# point at, a socket, pipe or anonymous inode by its kind alone.
held() {
  sed 's/^/thread /' "/proc/$game_pid/task"/*/comm 2>/dev/null
  find "/proc/$game_pid/fd" -mindepth 1 ! -lname "$work/*.wav" -printf 'fd %l\n' 2>/dev/null \
    | sed -E 's/:\[[0-9]+\]$//'
}

# The game's figures at rest: the least of the reads over fifteen seconds
# with the sound files taken away and the player's hands still. The ball then
# falls, its cue fails, and the player holds no file that a hit could play
# again: no cue opens the sound device, and the device, which lingers five
# seconds after the last cue, has closed by the end. What the game holds is
# kept from the read with the fewest threads and descriptors.
least() { sort -n | head -1; }
sample() {
  local rss=() fds=() threads=() sounds fewest=-1 at ready
  # Decided before the reads: a first report during them is a first meeting.
  ready=$((rounds > 0 && $(reports) > 0))
  move_sounds game aside
  kill -STOP "$follower_pid" 2>/dev/null
  for _ in $(seq 75); do
    rss+=("$(awk '/^VmRSS/ { print $2 }' "/proc/$game_pid/status")")
    threads+=("$(awk '/^Threads/ { print $2 }' "/proc/$game_pid/status")")
    fds+=("$(other_descriptors)")
    if [ "$fewest" -lt 0 ] || [ $((${threads[-1]} + ${fds[-1]})) -lt "$fewest" ]; then
      fewest=$((${threads[-1]} + ${fds[-1]}))
      held | sort >"$work/held.now"
    fi
    sounds=$(open_sounds)
    [ "$sounds" -le "$most_sounds" ] || most_sounds=$sounds
    sleep 0.2
  done
  kill -CONT "$follower_pid" 2>/dev/null
  move_sounds aside game
  # The cues that failed meanwhile raised a report: its window is not the game's own.
  ! dismiss_reports || focus_game
  local counts
  counts=$(xrestop -b -m 1 | awk -v pid="$game_pid" '
    /^[0-9]+ - / { mine = $0 ~ ("PID: *" pid " ") }
    mine && $1 == "windows" { w = $3 } mine && $1 == "pixmaps" { p = $3 }
    END { print w, p }')
  at=$(($(date +%s) - started))
  mv "$work/held.now" "$work/held.$at"
  echo "$at $(printf '%s\n' "${rss[@]}" | least) $(printf '%s\n' "${fds[@]}" | least)" \
    "$(printf '%s\n' "${threads[@]}" | least) ${counts:-? ?} $(cut -d' ' -f1 /proc/loadavg) $ready" >>"$samples"
}

echo "# seconds rss_kb fds(besides the sound's) threads windows pixmaps load ready" >"$samples"
# After each sample the player goes once through its steps, in order: the
# instructions, the about window, the sound files taken away for a fifth of
# the period and put back. The next sample waits for the period and for the
# steps, so that on a busy machine, where a sample takes longer, every period
# still holds them all. The figures count from the first sample after the
# warm-up that follows a whole round of steps, a new game and a report:
# before that the game meets some things for the first time. The first
# report's sign, say, opens the icon theme's cache, which stays open, and on
# a busy machine no cue may fail while the files are away for a round or two.
away_for=$((every / 5 > 2 ? every / 5 : 2))
started=$(date +%s)
next_sample=$started last_ticks=-1 still=0 step=4 away_since=0 games=0 rounds=0 most_sounds=0
# A busy machine stretches every period: past SECONDS, and up to four times
# as long, the game is played on until two samples count, so that with the
# last one three do.
counted() { awk -v warm="$warmup" '!/^#/ && $1 >= warm && $8 { n++ } END { print n + 0 }' "$samples"; }
playing() {
  local played=$(($(date +%s) - started))
  [ "$played" -lt "$seconds" ] || { [ "$played" -lt $((4 * seconds)) ] && [ "$(counted)" -lt 2 ]; }
}
while playing; do
  kill -0 "$game_pid" 2>/dev/null || { echo "the game ended by itself"; cat "$log"; exit 1; }
  now=$(date +%s)
  if [ "$step" -ge 4 ] && [ "$now" -ge "$next_sample" ]; then
    sample
    next_sample=$((next_sample + every))
    step=0
  fi
  ! dismiss_reports || focus_game
  case $step in
    0) open_and_close alt+i '^Instrucciones del Juego Tarquel$' Return; step=1 ;;
    1) open_and_close alt+a '^A cerca de\.\.$' Tab Return; step=2 ;;
    2) move_sounds game aside; away_since=$(date +%s); step=3 ;;
    3) if [ $(($(date +%s) - away_since)) -ge "$away_for" ]; then
         move_sounds aside game; step=4
         [ "$games" -eq 0 ] || rounds=$((rounds + 1))
       fi ;;
  esac
  # A game that no longer ticks has ended: a new one.
  now_ticks=$(ticks)
  if [ "$now_ticks" -eq "$last_ticks" ]; then still=$((still + 1)); else still=0; fi
  last_ticks=$now_ticks
  if [ "$still" -ge 2 ] && [ -z "$(shown '^quelvo$')" ]; then focus_game; new_game; still=0; games=$((games + 1)); fi
  sleep 1
done
sample
echo "$games games, $(reports) reports, $(ticks) ticks"
cat "$samples"

# Growth over the samples after the warm-up, once ready: from the first two
# to the last two, each figure the lesser of its two, so that one sample
# that still caught the sound device open is not taken for growth; a leak
# shows in both.
growth=$(awk -v warm="$warmup" '
  /^#/ || $1 < warm || !$8 { next }
  { for (i = 2; i <= 6; i++) v[n + 0, i] = $i; at[n + 0] = $1; n++ }
  function least(a, b, i) { return v[a, i] < v[b, i] ? v[a, i] : v[b, i] }
  END {
    if (n < 3) { print n, 0, 0, 0, 0, 0, 0, 0; exit }
    for (i = 2; i <= 6; i++) { from[i] = least(0, 1, i); to[i] = least(n - 2, n - 1, i) }
    printf "%d %.2f %d %d %d %d %d %d\n", n, (to[2] - from[2]) * 100 / from[2], to[3] - from[3], to[4] - from[4], to[5] - from[5], to[6] - from[6], at[0], at[n - 1]
  }' "$samples")
read -r later rss_pct fds threads windows pixmaps first last <<<"$growth"
echo "growth after ${warmup}s and a whole round of steps: memory ${rss_pct} %, descriptors $fds, threads $threads, windows $windows, pixmaps $pixmaps"
if [ "$fds" -gt 0 ] || [ "$threads" -gt 0 ]; then
  echo "held at ${last}s and not at ${first}s (+), or the other way round (-):"
  diff "$work/held.$first" "$work/held.$last" | sed -n 's/^> /+ /p; s/^< /- /p'
fi
check "three samples or more after the warm-up ($later)" [ "$later" -ge 3 ]
check "resident memory grows by $memory_pct % at most" awk -v g="$rss_pct" -v most="$memory_pct" 'BEGIN { exit !(g <= most) }'
check "no descriptor more" [ "$fds" -le 0 ]
check "one sound file open at most (most seen: $most_sounds)" [ "$most_sounds" -le 1 ]
check "no thread more" [ "$threads" -le 0 ]
check "no window more" [ "$windows" -le 0 ]
check "no pixmap more" [ "$pixmaps" -le 0 ]
finish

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
# nothing may grow: memory by 1 % at most, the rest not at all.
# Usage: play_soak.sh QUELVO SOUND_FOLDER BALL_FOLLOWER SECONDS WARMUP SAMPLE [SAMPLES_FILE]
set -uo pipefail
quelvo=$(realpath "$1")
sounds=$(realpath "$2")
follower=$(realpath "$3")
seconds=$4 warmup=$5 every=$6
samples=${7:-}

source "$(dirname "$0")/../../scripts/xdisplay.sh"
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
"$follower" "$win" "$seconds" &
pids+=($!)

# Bounded: while a report is up the game's window cannot be activated.
focus_game() { timeout 5 xdotool windowactivate --sync "$win" >/dev/null 2>&1; }
ticks() { grep -c ' tick' "$log"; }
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

# The game's figures at rest: the least of the reads over ten seconds with
# the sound files taken away, so that no cue opens the sound device and the
# device, which lingers five seconds after the last cue, has closed by the end.
least() { sort -n | head -1; }
sample() {
  local rss=() fds=() threads=() sounds
  move_sounds game aside
  for _ in $(seq 50); do
    rss+=("$(awk '/^VmRSS/ { print $2 }' "/proc/$game_pid/status")")
    threads+=("$(awk '/^Threads/ { print $2 }' "/proc/$game_pid/status")")
    fds+=("$(other_descriptors)")
    sounds=$(open_sounds)
    [ "$sounds" -le "$most_sounds" ] || most_sounds=$sounds
    sleep 0.2
  done
  move_sounds aside game
  # The cues that failed meanwhile raised a report: its window is not the game's own.
  ! dismiss_reports || focus_game
  local counts
  counts=$(xrestop -b -m 1 | awk -v pid="$game_pid" '
    /^[0-9]+ - / { mine = $0 ~ ("PID: *" pid " ") }
    mine && $1 == "windows" { w = $3 } mine && $1 == "pixmaps" { p = $3 }
    END { print w, p }')
  echo "$(($(date +%s) - started)) $(printf '%s\n' "${rss[@]}" | least) $(printf '%s\n' "${fds[@]}" | least)" \
    "$(printf '%s\n' "${threads[@]}" | least) ${counts:-? ?} $(cut -d' ' -f1 /proc/loadavg)" >>"$samples"
}

echo "# seconds rss_kb fds(besides the sound's) threads windows pixmaps load" >"$samples"
started=$(date +%s)
next_sample=$started last_ticks=-1 still=0 round=0 done_step="" games=0 most_sounds=0
while [ $(($(date +%s) - started)) -lt "$seconds" ]; do
  kill -0 "$game_pid" 2>/dev/null || { echo "the game ended by itself"; cat "$log"; exit 1; }
  now=$(date +%s)
  if [ "$now" -ge "$next_sample" ]; then
    sample
    round=$((round + 1))
    next_sample=$((started + round * every))
  fi
  into=$(((now - started) % every))
  ! dismiss_reports || focus_game
  # Fifths of each sample period: the instructions, the about window, the
  # sound files taken away and put back, so that each sample finds them there.
  case $((into * 5 / every)) in
    1) if [ "$done_step" != "instr$round" ]; then
         open_and_close alt+i '^Instrucciones del Juego Tarquel$' Return; done_step=instr$round
       fi ;;
    2) if [ "$done_step" != "about$round" ]; then
         open_and_close alt+a '^A cerca de\.\.$' Tab Return; done_step=about$round
       fi ;;
    3) if [ "$done_step" != "away$round" ]; then
         move_sounds game aside; done_step=away$round
       fi ;;
    4) if [ "$done_step" != "back$round" ]; then
         move_sounds aside game; done_step=back$round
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
echo "$games games, $(grep -c ' report ' "$log") reports, $(ticks) ticks"
cat "$samples"

# Growth from the first sample after the warm-up to the last.
growth=$(awk -v warm="$warmup" '
  /^#/ { next }
  $1 >= warm && !base { base = 1; r = $2; f = $3; t = $4; w = $5; p = $6 }
  { lr = $2; lf = $3; lt = $4; lw = $5; lp = $6 }
  END { printf "%.2f %d %d %d %d\n", (lr - r) * 100 / r, lf - f, lt - t, lw - w, lp - p }' "$samples")
read -r rss_pct fds threads windows pixmaps <<<"$growth"
echo "growth after ${warmup}s: memory ${rss_pct} %, descriptors $fds, threads $threads, windows $windows, pixmaps $pixmaps"
check "resident memory grows by 1 % at most" awk -v g="$rss_pct" 'BEGIN { exit !(g <= 1) }'
check "no descriptor more" [ "$fds" -le 0 ]
check "one sound file open at most (most seen: $most_sounds)" [ "$most_sounds" -le 1 ]
check "no thread more" [ "$threads" -le 0 ]
check "no window more" [ "$windows" -le 0 ]
check "no pixmap more" [ "$pixmaps" -le 0 ]
finish

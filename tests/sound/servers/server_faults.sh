#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a player hears through the sound servers of the desktops, started
# privately, recorded from a null sink's monitor and counted as whole cues:
#   server_faults.sh PROBE killed    PipeWire killed while a cue plays, with
#                                    the service's own choice of SDL driver
#                                    (PipeWire's there) and SDL_AUDIODRIVER
#                                    pipewire and pulseaudio: every cue after
#                                    the restart heard
#   server_faults.sh PROBE killed-quiet  the same, killed a second after a cue
#   server_faults.sh PROBE late      no server when the game starts, then
#                                    PulseAudio: the first cue after it heard;
#                                    one line on standard error when sound is
#                                    lost, one when it is back, none of ALSA's
#   server_faults.sh PROBE frozen    PulseAudio frozen for 3 s: the cue asked
#                                    for then is never heard, the next one is
#                                    (PipeWire 0.3.65's own monitor often stops
#                                    recording after such a freeze)
# PROBE is sink_probe. The cues are a second or more apart and may start up
# to a second late (the game's service allows much less), so the outcome is
# what was recorded, not how fast a busy machine was. PROBE_MODULE=PATH plays
# through another build's sound module, with its own bounds; ROUNDS=N kills
# the server N times (once unless given); DRIVERS="default pipewire" names the
# drivers those runs use.
# shellcheck source-path=SCRIPTDIR
set -uo pipefail
probe=$1
scenario=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../../scripts/lib/xdisplay.sh
source "$here/../../../scripts/lib/xdisplay.sh"
# shellcheck source=../../../scripts/lib/sound_servers.sh
source "$here/../../../scripts/lib/sound_servers.sh"
needs pipewire wireplumber pipewire-pulse pulseaudio pactl parec dbus-daemon
trap 'stop_recording; stop_servers; cleanup' EXIT
private_session

rounds=${ROUNDS:-1}
probe_args=(--fresh 1000)
[ -n "${PROBE_MODULE:-}" ] && probe_args=(--module "$PROBE_MODULE")

# start_probe NAME [DRIVER]: the probe, with SDL's audio driver DRIVER (its
# own choice when none), taking commands from play and end_probe.
start_probe() {
  mkfifo "$work/$1.in"
  SDL_AUDIODRIVER=${2:-} "$probe" --dir "$work" "${probe_args[@]}" <"$work/$1.in" >"$work/$1.out" 2>"$work/$1.err" &
  probe_pid=$!
  exec 4>"$work/$1.in"
}
# play [SECONDS]: a cue, then a pause.
play() { echo play >&4; sleep "${1:-1.2}"; }
end_probe() { echo quit >&4; exec 4>&-; wait "$probe_pid"; }
# heard FILE CUES [OTHERS]: whether FILE holds CUES whole cues, and OTHERS
# other sounds when given. A server that has just restarted may click or
# repeat a buffer while a stream starts: that is not a cue heard late.
heard() {
  local got
  got=$("$probe" --count "$1")
  case "$got" in
    "cues $2 other ${3:-}"*) return 0 ;;
    *) echo "$1: $got, expected cues $2${3:+ other $3}"; return 1 ;;
  esac
}
server_or_skip() { "$1" || { echo "skipped: $1 did not come up"; cat "$work/servers.log"; exit 77; }; }

# killed DRIVER WHEN: PipeWire killed $rounds times, 0.1 s into a cue or
# ("quiet") a second after one, while the device is still open.
killed() {
  local driver=$1 when=$2 name=killed-${1:-default}-$2 pause=0.1
  [ "$when" = quiet ] && pause=1
  server_or_skip start_pipewire
  start_probe "$name" "$driver"
  play
  for round in $(seq "$rounds"); do
    play "$pause"
    stop_servers
    sleep 0.5
    server_or_skip start_pipewire
    start_recording "$work/$name-$round.raw"
    play
    play
    stop_recording
    check "${driver:-default driver}, PipeWire killed ($when, round $round): both cues after the restart heard" \
      heard "$work/$name-$round.raw" 2
  done
  end_probe
  stop_servers
}

late() {
  SDL_AUDIODRIVER="" start_probe late
  play 0.5
  play 0.5
  server_or_skip start_pulseaudio
  start_recording "$work/late.raw"
  play
  play
  stop_recording
  end_probe
  check "the first cue once PulseAudio runs is heard, and the next" heard "$work/late.raw" 2 0
  check "standard error: one line when sound is lost, one when it is back" \
    test "$(grep -c 'sin sonido' "$work/late.err")/$(grep -c 'vuelve a haber sonido' "$work/late.err")/$(wc -l <"$work/late.err")" = 1/1/2
  check "nothing of ALSA's own on standard error" test "$(grep -c '^ALSA lib' "$work/late.err")" = 0
  cat "$work/late.err"
}

frozen() {
  server_or_skip start_pulseaudio
  start_recording "$work/frozen.raw"
  start_probe frozen
  play
  freeze_servers
  sleep 0.5
  play 2.5
  thaw_servers
  sleep 1.5
  play 1.5
  stop_recording
  end_probe
  check "frozen 3 s: the cue asked for then is never heard, those before and after are" heard "$work/frozen.raw" 2 0
}

case "$scenario" in
  killed | killed-quiet)
    when=cue
    [ "$scenario" = killed-quiet ] && when=quiet
    for driver in ${DRIVERS:-default pipewire pulseaudio}; do
      [ "$driver" = default ] && driver=""
      killed "$driver" "$when"
    done
    ;;
  late) late ;;
  frozen) frozen ;;
  *) echo "unknown scenario $scenario"; exit 2 ;;
esac
finish

# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sound servers of the desktops, started privately for the sound-server tests
# and benchmark: PipeWire with its session manager and its PulseAudio server
# (as GNOME runs it), or PulseAudio itself (as KDE often does), each with a
# null sink "rec" whose monitor is recorded. Sourced after scripts/lib/xdisplay.sh
# (needs $work and $pids). Gives start_pipewire, start_pulseaudio,
# stop_servers, freeze_servers, thaw_servers, start_recording, stop_recording,
# and $server_pids.

work=${work:?sound_servers.sh needs scripts/lib/xdisplay.sh sourced first}
server_pids=()
recorder=""

# The servers' private runtime, state and client settings: nothing of the
# machine's own session is touched, and no client starts a server by itself.
private_session() {
  export XDG_RUNTIME_DIR=$work/run XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config
  mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_STATE_HOME" "$XDG_CONFIG_HOME"
  printf 'autospawn = no\n' >"$work/client.conf"
  export PULSE_CLIENTCONFIG=$work/client.conf
  unset PULSE_SERVER PIPEWIRE_REMOTE
  # WirePlumber needs a session bus.
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus
  dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --nofork --nopidfile >/dev/null 2>&1 &
  pids+=($!)
}

server_up() { pactl info >/dev/null 2>&1; }
load_sink() { sink_ready || pactl load-module module-null-sink sink_name=rec >/dev/null 2>&1; sink_ready; }
sink_ready() { pactl list short sinks 2>/dev/null | grep -q '^[0-9]*[[:space:]]rec[[:space:]]'; }

start_pipewire() {
  pipewire >>"$work/servers.log" 2>&1 &
  server_pids+=($!)
  wait_until 10 test -S "$XDG_RUNTIME_DIR/pipewire-0" || return 1
  wireplumber >>"$work/servers.log" 2>&1 &
  server_pids+=($!)
  pipewire-pulse >>"$work/servers.log" 2>&1 &
  server_pids+=($!)
  wait_until 10 server_up || return 1
  # pipewire-pulse may answer before PipeWire can make the sink.
  wait_until 10 load_sink || return 1
  pactl set-default-sink rec
}

start_pulseaudio() {
  pulseaudio -n --daemonize=no --exit-idle-time=-1 -L module-native-protocol-unix \
    -L "module-null-sink sink_name=rec norewinds=1" >>"$work/servers.log" 2>&1 &
  server_pids+=($!)
  wait_until 10 sink_ready || return 1
  pactl set-default-sink rec
}

# Kills the servers at once, as a crash would.
stop_servers() {
  for pid in "${server_pids[@]}"; do kill -CONT "$pid" 2>/dev/null; kill -KILL "$pid" 2>/dev/null; done
  for pid in "${server_pids[@]}"; do wait "$pid" 2>/dev/null; done
  server_pids=()
  rm -f "$XDG_RUNTIME_DIR/pipewire-0" "$XDG_RUNTIME_DIR/pipewire-0.lock"
}
freeze_servers() { for pid in "${server_pids[@]}"; do kill -STOP "$pid"; done; }
thaw_servers() { for pid in "${server_pids[@]}"; do kill -CONT "$pid"; done; }

# start_recording FILE: what the sink plays, raw 16-bit stereo at 48 kHz, in
# small fragments, so that stopping the recorder loses little.
start_recording() {
  parec --raw --format=s16le --rate=48000 --channels=2 --latency-msec=10 -d rec.monitor >"$1" 2>>"$work/servers.log" &
  recorder=$!
  sleep 0.3
}
stop_recording() {
  sleep 0.2
  [ -n "$recorder" ] && kill "$recorder" 2>/dev/null && wait "$recorder" 2>/dev/null
  recorder=""
}

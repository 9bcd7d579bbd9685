#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real game as a native Wayland client of a headless weston: it names
# itself by the desktop entry's id, so the desktop shows it under its
# launcher's name and icon, and its caption is the layout's alone. The
# client's own protocol log shows what it asked of the compositor.
# Usage: wayland_app_id.sh QUELVO APP_ID
set -uo pipefail
quelvo=$(realpath "$1")
app_id=$2

# shellcheck source=../../scripts/lib/xdisplay.sh
source "$(dirname "$0")/../../scripts/lib/xdisplay.sh"
needs weston
[ -n "$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland*.so' -print -quit)" ] ||
  { echo "skipped: Qt's Wayland platform (qt6-wayland) is missing"; exit 77; }

export XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=dummy
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=headless-backend.so --socket=tarquel-test --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
wait_until 10 test -S "$XDG_RUNTIME_DIR/tarquel-test" || { echo "weston did not start:"; cat "$work/weston.log"; exit 1; }

(cd "$work" && WAYLAND_DISPLAY=tarquel-test QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client exec "$quelvo") \
  >"$work/game.log" 2>&1 &
game_pid=$!
pids+=("$game_pid")

# asked REQUEST: every argument the client gave its toplevels in that request
# (libwayland writes the object as xdg_toplevel@15, since 1.23 as #15).
asked() { sed -n "s/.*xdg_toplevel[@#][0-9]*\.$1(\"\(.*\)\")\$/\1/p" "$work/game.log" | sort -u; }
shown() { [ -n "$(asked set_title)" ]; }
wait_until 15 shown || { echo "the game window never came up"; tail -20 "$work/game.log"; exit 1; }

check "the app id is the desktop entry's" [ "$(asked set_app_id)" = "$app_id" ]
check "the caption is the layout's alone" \
  [ "$(asked set_title)" = "Tarquel  Ver 1.0      por el Taller de Juegos Tarquel" ]
kill "$game_pid" 2>/dev/null
finish

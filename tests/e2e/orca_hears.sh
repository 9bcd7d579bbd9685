#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a blind player hears: the real game under the Orca screen reader, in a
# virtual display with its own session and accessibility buses. Orca logs
# every phrase it would speak, even without a speech synthesiser. A game is
# started from the menu and left to lose its three balls: Orca says each lost
# ball and the final score, and the game keeps the focus all along. Before
# that, each dialog: Orca says it and the control its focus is on.
# Usage: orca_hears.sh QUELVO SOUND_FOLDER
set -uo pipefail
quelvo=$(realpath "$1")
sounds=$(realpath "$2")

# shellcheck source=../../scripts/lib/xdisplay.sh
source "$(dirname "$0")/../../scripts/lib/xdisplay.sh"
needs orca Xvfb openbox xdotool dbus-daemon import compare
bus_launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$bus_launcher" ] || { echo "skipped: the AT-SPI bus (at-spi2-core) is missing"; exit 77; }

# Orca keeps its settings and state in a home of its own.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
start_display
dbus-daemon --session --nofork --nopidfile --print-address=4 4>"$work/bus" >/dev/null 2>&1 &
pids+=($!)
wait_until 10 test -s "$work/bus" || { echo "the session bus did not start"; exit 1; }
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS
"$bus_launcher" --launch-immediately >/dev/null 2>&1 &
pids+=($!)

# Orca writes its log in blocks; run with files opened for writing flushed
# line by line, it lets each phrase be read as soon as it is said.
run_orca() {
  /usr/bin/python3 -c '
import builtins, runpy, sys
plain_open = builtins.open
def line_open(file, mode="r", *args, **kwargs):
    if "w" in mode and not args and "buffering" not in kwargs:
        kwargs["buffering"] = 1
    return plain_open(file, mode, *args, **kwargs)
builtins.open = line_open
sys.argv = sys.argv[1:]
runpy.run_path(sys.argv[0], run_name="__main__")
' "$(command -v orca)" "$@"
}

# Orca ends every other Orca of its user on the machine when it starts with
# --replace, and will not start beside one without it; another run of these
# tests (in a chroot, say) has its own. This one's Orca sees none of them.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/pgrep"
chmod +x "$work/bin/pgrep"

# No speech synthesiser is started: Orca logs what it would say all the same.
log="$work/orca.log"
PATH="$work/bin:$PATH" SPEECHD_CMD=/bin/false run_orca --replace --user-prefs "$work/orca" --debug-file "$log" >"$work/orca.out" 2>&1 &
pids+=($!)
# What Orca said, a phrase a line. Orca 43 says a notification as one phrase
# ("notification Vidas=2"), Orca 48 as two ("notification", then "Vidas=2"):
# here they are one line either way.
speech() {
  sed -n "s/.*SPEECH OUTPUT: '\([^']*\)'.*/\1/p" "$log" 2>/dev/null |
    awk '$0 == "notification" { held = 1; next } held { $0 = "notification " $0; held = 0 } { print }'
}
said() { speech | awk -v phrase="$1" 'index($0, phrase) == 1 { found = 1 } END { exit !found }'; }
said_like() { speech | grep -qE "^$1"; }
wait_until 60 said "Screen reader on" || { echo "skipped: Orca did not come up"; cat "$work/orca.out"; exit 77; }

mkdir "$work/game"
cp "$sounds"/golpe.wav "$sounds"/50puntos.wav "$sounds"/pierde.wav "$work/game/"
launch_game "$work/game" "$work/game.log" "$quelvo" || exit 1
# Alt with a letter typed as a person types it. (An Alt+J pressed and
# released in one instant, as xdotool's chords are, is lost under Orca.)
alt_key() { xdotool keydown alt; sleep 0.3; xdotool key "$1"; sleep 0.3; xdotool keyup alt; }
# said_in_turn SINCE FIRST THEN: FIRST said after the SINCE-th phrase, and THEN after it.
said_in_turn() {
  speech | tail -n "+$(($1 + 1))" |
    awk -v first="$2" -v then="$3" 'index($0, first) == 1 { seen = 1; next } seen && index($0, then) == 1 { found = 1 } END { exit !found }'
}
# Each dialog opened twice with its key, the first time before any other key
# has reached the game (when Orca 48 is slowest to handle a key): Orca says
# the dialog, then the control that has the focus. The about window opens on
# its credit, and again on its button, which had the focus when it closed.
# open_and_hear LETTER TITLE CONTROL CLOSING_KEYS...
open_and_hear() {
  local since
  since=$(speech | wc -l)
  alt_key "$1"
  check "Orca says '$2' and then '$3'" wait_until 20 said_in_turn "$since" "$2 dialog" "$3"
  xdotool key "${@:4}"
  window_gone "^$2\$"
}
open_and_hear i "Instrucciones del Juego Tarquel" "Cerrar Instrucciones" Return
open_and_hear a "A cerca de.." "Créditos" Tab Return
open_and_hear i "Instrucciones del Juego Tarquel" "Cerrar Instrucciones" Return
open_and_hear a "A cerca de.." "Cerrar" Return
xdotool windowactivate --sync "$win" >/dev/null 2>&1

# The keys reach the game with Orca listening: h moves the paddle, and Alt+J
# opens the menu.
paddle_shot() {
  read -r x y < <(xwininfo -id "$win" | awk '/Absolute upper-left X/ {X = $4} /Absolute upper-left Y/ {Y = $4} END {print X, Y}')
  import -window root -crop "620x30+$x+$((y + 430))" "$work/$1.png"
}
paddle_moved() { paddle_shot after; ! same_images "$work/before.png" "$work/after.png"; }
paddle_shot before
xdotool key h
check "h moves the paddle" wait_until 10 paddle_moved
before=$(game_windows)
alt_key j
check "Alt+J opens the menu" wait_until 10 more_game_windows_than "$before"
xdotool key Escape
no_more_than() { [ "$(game_windows)" -le "$1" ]; }
wait_until 10 no_more_than "$before"
# Juego, Nuevo with the mouse: Orca has its own say over keys, and the keys
# are not what is checked from here on.
xdotool mousemove --window "$win" 15 8 click 1
sleep 1
xdotool mousemove --window "$win" 25 32 click 1

# Orca 43 names it as app.name='Tarquel', later ones as [application: 'Tarquel'
# (Orca 51 with its address after it).
check "the application is Tarquel" grep -qE "app.name='Tarquel'|\[application: 'Tarquel'" "$log"
check "Orca says the first lost ball" wait_until 60 said "notification Vidas=2"
check "Orca says the second lost ball" wait_until 60 said "notification Vidas=1"
check "Orca says the last lost ball" wait_until 60 said "notification Vidas=0"
check "Orca says the final score" wait_until 10 said_like "notification Puntos Finales=[0-9]+\\.?\$"
check "the game keeps the focus" [ "$(xdotool getactivewindow)" = "$win" ]
[ "$failed" -eq 0 ] || grep 'SPEECH OUTPUT' "$log"
finish

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays the real game in a virtual X display with a window manager: keys go in
# through xdotool, and what the player would see is read from screenshots.
# Usage: play_in_xvfb.sh QUELVO SOUND_FOLDER
set -uo pipefail
quelvo=$(realpath "$1")
sounds=$(realpath "$2")

# shellcheck source=../../scripts/lib/xdisplay.sh
source "$(dirname "$0")/../../scripts/lib/xdisplay.sh"
needs Xvfb openbox xdotool import convert identify compare
start_display
export SDL_AUDIODRIVER=dummy  # the tests make no sound

# start_game FOLDER: starts quelvo there; sets game_pid and win.
start_game() { launch_game "$1" "$work/game.log" "$quelvo" || exit 1; }

shot() { import -window "$win" "$work/$1.png"; }
same_shots() { same_images "$work/$1.png" "$work/$2.png"; }
between() { [ "${1:-0}" -ge "$2" ] && [ "${1:-0}" -le "$3" ]; }
# The waits below end as soon as what they wait for is seen; their bounds only
# stop a broken build from hanging the run.
moved_since() { shot now; ! same_shots "$1" now; }

# A game in a folder with the three sounds.
mkdir "$work/with_sounds"
cp "$sounds"/golpe.wav "$sounds"/50puntos.wav "$sounds"/pierde.wav "$work/with_sounds/"
start_game "$work/with_sounds"
check "the title" [ "$(xdotool getwindowname "$win")" = "Tarquel  Ver 1.0      por el Taller de Juegos Tarquel" ]
x0=$(paddle_left)
check "the paddle centred at the bottom" between "$x0" 231 236
xdotool key h
check "h moves the paddle 40 pixels" wait_until 20 paddle_at "$((x0 + 40))"
shot after_h
sleep 0.5; shot still
check "the ball stands still before a game" same_shots after_h still

xdotool key alt+i
check "Alt+I opens the instructions" window_up '^Instrucciones del Juego Tarquel$'
# The ball stands still, so the whole window must stay as it was.
shot before_h_in_dialog
xdotool key h; sleep 0.3; shot after_h_in_dialog
check "h does nothing while a dialog is open" same_shots before_h_in_dialog after_h_in_dialog
xdotool key Return
check "Enter on its button closes the instructions" window_gone '^Instrucciones del Juego Tarquel$'
check "then g and h move the paddle 40 each: the h was not only late" keys_move_paddle_from "$((x0 + 40))"

xdotool windowactivate --sync "$win" >/dev/null 2>&1; xdotool key alt+a
check "Alt+A opens the about window" window_up '^A cerca de\.\.$'
xdotool key Tab Return
check "its Cerrar button closes it" window_gone '^A cerca de\.\.$'

xdotool windowactivate --sync "$win" >/dev/null 2>&1
new_game; shot moving1
check "Juego, Nuevo sets the ball moving" wait_until 20 moved_since moving1

check "Salir ends the game with exit code 0" quit_game

# Alt+F4 ends it the same way.
start_game "$work/with_sounds"
xdotool key alt+F4
check "Alt+F4 ends the game with exit code 0" game_exit

# Without its sounds, the first cue is reported under the program's name.
mkdir "$work/no_sounds"
start_game "$work/no_sounds"
new_game
check "a missing sound is reported in a box captioned quelvo" window_up '^quelvo$' 15

finish

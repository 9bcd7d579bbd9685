#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real game in a folder whose sound files are not sounds: a FIFO, a
# folder, a link to /dev/zero, a file it may not read, each under all three
# sound names. Every cue that fails is reported, the game plays on, and it
# still ends when asked; what a report costs is measured in bench/
# (report_cost). Then a game with no audio device at all: it plays in
# silence and reports nothing.
# Last, the program copied away from its sound module: every cue is
# reported, and the game plays on.
# Usage: hostile_sounds.sh QUELVO SOUND_FOLDER
set -uo pipefail
quelvo=$(realpath "$1")
sounds=$(realpath "$2")

# shellcheck source=../../scripts/lib/xdisplay.sh
source "$(dirname "$0")/../../scripts/lib/xdisplay.sh"
needs Xvfb openbox xdotool setpriv
start_display
export SDL_AUDIODRIVER=dummy TARQUEL_TRACE=1
# The unreadable case plays as nobody, from a copy of the game and its sound
# module in a folder nobody may enter: the build may lie in one it may not,
# such as /root.
chmod 755 "$work"
mkdir -m 755 "$work/as_nobody"
cp "$quelvo" "$(dirname "$quelvo")/tarquel-sound.so" "$work/as_nobody/"
names=(golpe.wav pierde.wav 50puntos.wav)

# start_game FOLDER LOG [COMMAND PREFIX...]: starts quelvo there and a game
# in it; sets game_pid and win.
start_game() {
  local folder=$1 log=$2; shift 2
  launch_game "$folder" "$log" "$@" "$quelvo" && new_game
}

report_up() { timeout "${1:-20}" xdotool search --sync --onlyvisible --name '^quelvo$' 2>/dev/null | head -1; }
report_shown() { [ -n "$(report_up)" ]; }
reports() { grep -c '^tarquel-trace [0-9.]* report ' "$1"; }
has_reports() { [ "$(reports "$1")" -ge "$2" ]; }
wait_reports() { wait_until 60 has_reports "$@"; }  # LOG COUNT: until the trace has COUNT reports
# plays_on LOG PATTERN: the game ticked on after the first line with PATTERN
# (its first failed cue). A fall sends the ball back to the top, so even a
# game about to end has a score of ticks left after a cue.
ticks_after() {
  awk -v pattern="$2" '$0 ~ pattern { seen = 1 }
       $1 == "tarquel-trace" && $3 == "tick" && seen { ticks++ }
       END { exit !(ticks >= 10) }' "$1"
}
plays_on() { wait_until 60 ticks_after "$1" "${2:-^tarquel-trace [0-9.]* report }"; }
dismiss() {  # Enter on the report, tried again if it did not have the focus yet
  local box
  for _ in 1 2 3; do
    box=$(report_up 20) || return 1
    timeout 5 xdotool windowactivate --sync "$box" >/dev/null 2>&1 && xdotool key Return
    wait_until 2 no_report && return 0
  done
  return 1
}
no_report() { [ -z "$(report_up 0.1)" ]; }
# Juego, Salir, once no report blocks the menu: a cue may fail, and its
# report come up, between the last dismissal and the menu (and be taken for
# the menu's popup); tried again until the game has gone.
ends_when_asked() {
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    for _ in 1 2 3 4 5; do no_report && break; dismiss >/dev/null; done
    timeout 5 xdotool windowactivate --sync "$win" >/dev/null 2>&1
    pick_from_menu alt+j s >/dev/null && wait_until 10 game_gone && break
    xdotool key Escape
  done
  game_exit
}

# make_hostile KIND FOLDER: the three sound names there, as KIND.
make_hostile() {
  mkdir -m 755 "$2"
  for name in "${names[@]}"; do
    case $1 in
      fifo) mkfifo "$2/$name" ;;
      folder) mkdir "$2/$name" ;;
      zero) ln -s /dev/zero "$2/$name" ;;
      unreadable) cp "$sounds/$name" "$2/$name"; chmod 000 "$2/$name" ;;
    esac
  done
}

play_hostile() {
  local kind=$1 reason=$2 folder="$work/$1" log="$work/$1.log" as=() game=$quelvo
  make_hostile "$kind" "$folder"
  # The superuser reads any file: the game plays as nobody to be refused.
  if [ "$kind" = unreadable ] && [ "$(id -u)" = 0 ]; then
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups) game=$work/as_nobody/quelvo
  fi
  quelvo=$game start_game "$folder" "$log" "${as[@]}" || { check "$kind: the game starts" false; return; }
  check "$kind: the first failed cue is reported" wait_reports "$log" 1
  check "$kind: the report names the reason" grep -q "report .*$reason" "$log"
  check "$kind: the report is on screen" report_shown
  check "$kind: it closes" dismiss
  check "$kind: the game plays on" plays_on "$log"
  check "$kind: the next failed cue is reported too" wait_reports "$log" 2
  dismiss >/dev/null
  check "$kind: the game ends when asked, with exit code 0" ends_when_asked
}

play_hostile fifo 'es una tubería (FIFO), no un archivo'
play_hostile folder 'es una carpeta, no un archivo'
play_hostile zero 'es un dispositivo, no un archivo'
play_hostile unreadable 'no hay permiso para leerlo'

# No audio device: the lack is told once on standard error at the first cue.
mkdir "$work/no_device"
cp "$sounds"/golpe.wav "$sounds"/50puntos.wav "$sounds"/pierde.wav "$work/no_device/"
log="$work/no_device.log"
if start_game "$work/no_device" "$log" env SDL_AUDIODRIVER=tarquel-ningun-driver; then
  check "no device: a cue is played, and the lack told" wait_until 60 grep -q 'sin sonido' "$log"
  check "no device: the game plays on" plays_on "$log" 'sin sonido'
  check "no device: nothing is reported" [ "$(reports "$log")" = 0 ]
  check "no device: no report on screen" [ -z "$(report_up 1)" ]
  check "no device: the lack is told once" [ "$(grep -c 'sin sonido' "$log")" = 1 ]
  check "no device: the game ends when asked, with exit code 0" quit_game
else
  check "no device: the game starts" false
fi

# The program alone, without the sound module that lies beside it.
mkdir "$work/alone"
cp "$quelvo" "$sounds"/golpe.wav "$sounds"/50puntos.wav "$sounds"/pierde.wav "$work/alone/"
log="$work/alone.log"
if quelvo="$work/alone/quelvo" start_game "$work/alone" "$log"; then
  check "no module: the failed cue is reported" wait_reports "$log" 1
  check "no module: the report names the reason" grep -q "report .*falta el módulo de sonido del juego" "$log"
  check "no module: it closes" dismiss
  check "no module: the game plays on" plays_on "$log"
  check "no module: the game ends when asked, with exit code 0" ends_when_asked
else
  check "no module: the game starts" false
fi
finish

# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Shared by the installed game's tests: the virtual display's helpers
# (scripts/lib/xdisplay.sh), the game started by its installed command, and
# whether it stands still, as it does before a game and after one's end.
# Sourced from the source tree's top folder.
# shellcheck source=../../scripts/lib/xdisplay.sh
source scripts/lib/xdisplay.sh
export PATH=$PATH:/usr/games

# start_tarquel: the game, by its command, from a folder of the test's own,
# its output in $work/game.log; sets game_pid and win.
start_tarquel() {
  mkdir -p "$work/elsewhere"
  launch_game "$work/elsewhere" "$work/game.log" tarquel || { cat "$work/game.log"; exit 1; }
}

shot() { import -window "$win" "$work/$1.png"; }
# The ball moves at every tick of a game, so a window alike over a second
# stands.
stands_still() { shot still1 && sleep 1 && shot still2 && same_images "$work/still1.png" "$work/still2.png"; }
game_over() { wait_until "$1" stands_still; }

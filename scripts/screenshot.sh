#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the README's picture of the game: the real program, a moment into a
# game in a virtual display with a window manager, saved as docs/screenshot.png.
# Usage: scripts/screenshot.sh [QUELVO]   (default: build/bin/quelvo)
set -euo pipefail
cd "$(dirname "$0")/.."
quelvo=$(realpath "${1:-build/bin/quelvo}")
[ -x "$quelvo" ] || { echo "no game at $quelvo: build it first (scripts/play.sh)"; exit 1; }
for tool in Xvfb openbox xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh"; exit 1; }
done

# shellcheck source=lib/xdisplay.sh
source scripts/lib/xdisplay.sh
start_display

# The game beside its sounds, as installed, but silent.
cp resources/sounds/golpe.wav resources/sounds/50puntos.wav resources/sounds/pierde.wav "$work/"
launch_game "$work" "$work/game.log" env SDL_AUDIODRIVER=dummy "$quelvo" || exit 1
new_game
sleep 1.5
mkdir -p docs
import -frame -window "$win" docs/screenshot.png
echo "docs/screenshot.png: $(identify -format '%wx%h' docs/screenshot.png)"

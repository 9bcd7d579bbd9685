#!/usr/bin/env bash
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

source scripts/xdisplay.sh
start_display

# The game beside its sounds, as installed, but silent.
cp resources/sounds/golpe.wav resources/sounds/50puntos.wav resources/sounds/pierde.wav "$work/"
(cd "$work" && SDL_AUDIODRIVER=dummy exec "$quelvo") >/dev/null 2>&1 &
pids+=($!)
win=$(timeout 10 xdotool search --sync --onlyvisible --name '^Tarquel  Ver 1\.0' | head -1)
[ -n "$win" ] || { echo "the game window never came up"; exit 1; }
xdotool windowactivate --sync "$win" >/dev/null 2>&1
sleep 0.3
xdotool key alt+j; sleep 0.3; xdotool key n
sleep 1.5
mkdir -p docs
import -frame -window "$win" docs/screenshot.png
echo "docs/screenshot.png: $(identify -format '%wx%h' docs/screenshot.png)"

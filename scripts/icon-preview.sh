#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Shows the application icon as a desktop does: at 16, 32, 64 and 256 pixels,
# each at its own size, on the light and on the dark window colour of GNOME's
# Adwaita theme, in docs/icon-preview.png.
# Usage: scripts/icon-preview.sh
set -euo pipefail
cd "$(dirname "$0")/.."
command -v convert >/dev/null || { echo "convert is missing: run scripts/install-deps.sh"; exit 1; }

out=docs/icon-preview.png
icons=()
for size in 16 32 64 256; do icons+=("resources/art/app-icon-$size.png"); done
# One row a panel: the icons side by side on their bottom line, 24 pixels
# apart and from the edges.
args=()
for panel in '#fafafa' '#242424'; do
  args+=("(" -background "$panel" "${icons[@]}" -gravity west -splice 24x0 -gravity south +append
    -gravity east -splice 24x0 -gravity center -extent x304 ")")
done
mkdir -p docs
convert "${args[@]}" -append -strip "$out"
echo "$out: $(identify -format '%wx%h' "$out")"

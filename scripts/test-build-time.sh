#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a package build checks, on whatever processor this runs: the tests
# that need no display, window manager, sound server or screen reader (ctest
# -L headless), and the game's own sounds and pictures (and the application
# icon, PNG and SVG) made anew, which must be the same bytes as the ones kept
# in resources/ (made on amd64): a sample or a pixel computed or written in
# the machine's own byte order or word size, or rounded otherwise, would
# differ here. Installs what is missing first.
#   scripts/test-build-time.sh          (builds in build-time/)
# scripts/test-in-debian.sh runs it on another architecture's Debian.
set -euo pipefail
cd "$(dirname "$0")/.."
step() { echo "==> $1"; }
build="build-time"

step install
scripts/install-deps.sh play headless
step build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
cmake --build "$build" -j"$(nproc)"
step tests
ctest --test-dir "$build" -L headless --output-on-failure -j"$(nproc)"

# same_as_kept KEPT_DIR MADE_DIR FILE...: each made file's checksum beside
# the kept one's; false if any differs.
same_as_kept() {
  local kept=$1 made=$2 file differ=0
  shift 2
  for file; do
    printf '%s  kept %s\n' "$(sha256sum <"$kept/$file" | cut -c1-16)" "$file"
    printf '%s  made %s\n' "$(sha256sum <"$made/$file" | cut -c1-16)" "$file"
    cmp -s "$kept/$file" "$made/$file" || { echo "differs: $file"; differ=1; }
  done
  return "$differ"
}

step sounds
cmake --build "$build" --target make_sounds
rm -rf "$build/made-sounds" && mkdir "$build/made-sounds"
"$build/bin/make_sounds" "$build/made-sounds"
same_as_kept resources/sounds "$build/made-sounds" golpe.wav 50puntos.wav pierde.wav

step artwork
cmake --build "$build" --target make_artwork
rm -rf "$build/made-art" && mkdir "$build/made-art"
QT_QPA_PLATFORM=offscreen "$build/bin/make_artwork" "$build/made-art"
(cd "$build/made-art" && ls -- *.png *.svg) >"$build/made-art.list"
mapfile -t pictures <"$build/made-art.list"
same_as_kept resources/art "$build/made-art" "${pictures[@]}"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Tarquel and starts it from its own folder, where its three sounds lie.
# Installs only what playing needs, and builds only the game and its sounds.
# Each step is named on a line of its own, as in scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
step() { echo "==> $1"; }

step install
scripts/install-deps.sh play
step build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build -j"$(nproc)" --target quelvo tarquel_sounds
step play
cd build/bin
exec ./quelvo

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Tarquel and starts it from its own folder, where its three sounds lie.
# Installs only what playing needs, and builds only the game and its sounds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build -j"$(nproc)" --target quelvo tarquel_sounds
cd build/bin
exec ./quelvo

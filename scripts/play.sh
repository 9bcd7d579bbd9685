#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Tarquel and starts it from its own folder, where its three sounds lie.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target quelvo tarquel_sounds
cd build/bin
exec ./quelvo

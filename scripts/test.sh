#!/usr/bin/env bash
# Builds Tarquel and runs every test, installing what is missing first; then
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# minute of fuzzing of the sound files the game opens.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

scripts/sanitize.sh asan
scripts/fuzz.sh 60

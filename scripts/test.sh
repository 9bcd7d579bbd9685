#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Tarquel and runs every test, installing what is missing first; then
# a minute of fuzzing of the sound files the game opens, and the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer. Each step is named on
# a line of its own ("==> build"), so that a long log shows where it stopped.
set -euo pipefail
cd "$(dirname "$0")/.."
step() { echo "==> $1"; }

step install
scripts/install-deps.sh play test
step style
scripts/format.sh --check
git ls-files -z '*.sh' .ci/run .githooks/commit-msg | xargs -0 shellcheck -x
step build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DTARQUEL_BENCH=ON
cmake --build build -j"$(nproc)"
step tests
ctest --test-dir build --output-on-failure -j"$(nproc)"
step fuzz
scripts/fuzz.sh 60
step sanitizers
scripts/sanitize.sh asan

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Tarquel and runs every test, installing what is missing first; then
# a minute of fuzzing of the sound files the game opens, and the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh play test
scripts/format.sh --check
git ls-files -z '*.sh' .ci/run | xargs -0 shellcheck -x
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DTARQUEL_BENCH=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

scripts/fuzz.sh 60
scripts/sanitize.sh asan

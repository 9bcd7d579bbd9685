#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes the sound files the game opens, with libFuzzer under AddressSanitizer
# and UndefinedBehaviorSanitizer, for as long as asked.
#   scripts/fuzz.sh [SECONDS]          (600 unless given)
# Builds with clang in build-fuzz/ (or $TARQUEL_BUILD_PREFIX-fuzz/). The corpus grows
# in its corpus/ folder and is kept between runs; an input that breaks a rule
# or crashes lands in its findings/ folder. Put such an input, once fixed,
# into fuzz/regressions/: every test run checks the files there.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=${TARQUEL_BUILD_PREFIX:-build}-fuzz

scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTARQUEL_SANITIZE=ON -DTARQUEL_LIBFUZZER=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" -j2 --target wave_fuzz wave_fuzz_replay
mkdir -p "$build/corpus" "$build/findings"
"$build/bin/wave_fuzz_replay" --write-seeds "$build/seeds"

# One job: the machines are small. The seeds and the regressions only start
# the corpus; what the fuzzer learns goes into corpus/.
"$build/bin/wave_fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/findings/" -print_final_stats=1 \
  "$build/corpus" "$build/seeds" fuzz/regressions

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes the sound files the game opens, with libFuzzer under AddressSanitizer
# and UndefinedBehaviorSanitizer, for as long as asked: two fuzzers side by
# side, wave_fuzz checking each input as the game plays it, wave_open_fuzz
# only its opening (header, decoder, first blocks), many times faster.
#   scripts/fuzz.sh [SECONDS]          (600 unless given)
# Builds with clang in build-fuzz/ (or $TARQUEL_BUILD_PREFIX-fuzz/). The corpora
# grow in its corpus/ and corpus-open/ folders and are kept between runs; an
# input that breaks a rule or crashes lands in its findings/ folder. Put such
# an input, once fixed, into fuzz/regressions/: every test run checks the
# files there.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=${TARQUEL_BUILD_PREFIX:-build}-fuzz

scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTARQUEL_SANITIZE=ON -DTARQUEL_LIBFUZZER=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" -j2 --target wave_fuzz wave_open_fuzz wave_fuzz_replay
mkdir -p "$build/corpus" "$build/corpus-open" "$build/findings"
"$build/bin/wave_fuzz_replay" --write-seeds "$build/seeds"

# A small quarantine and short allocation stacks: most of an input's time
# went to AddressSanitizer's bookkeeping of the decoder's large buffers.
export ASAN_OPTIONS="quarantine_size_mb=16:malloc_context_size=4${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# fuzz TARGET CORPUS MAX_LEN: one job; the seeds and the regressions only
# start the corpus, what the fuzzer learns goes into CORPUS.
fuzz() {
  "$build/bin/$1" -max_total_time="$seconds" -max_len="$3" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/findings/$1-" -print_final_stats=1 \
    "$build/$2" "$build/seeds" fuzz/regressions
}
# A header needs far fewer bytes than a sound long enough to convert.
fuzz wave_open_fuzz corpus-open 2048 &
opening=$!
status=0
fuzz wave_fuzz corpus 8192 || status=1
wait "$opening" || status=1
exit $status

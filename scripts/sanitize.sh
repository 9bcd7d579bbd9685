#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the tests under the sanitizers and Valgrind, by hand:
#   scripts/sanitize.sh asan       every test, with AddressSanitizer and UndefinedBehaviorSanitizer
#   scripts/sanitize.sh tsan       the sound tests and the sound soak, with ThreadSanitizer:
#                                  the device's thread streams while the game's opens and closes
#   scripts/sanitize.sh memcheck   the file check and both soaks under Valgrind, which also
#                                  sees reads of memory never written
#   scripts/sanitize.sh            all three
# Each builds in a folder of its own: build-asan/, build-tsan/, build-memcheck/
# (or $TARQUEL_BUILD_PREFIX-asan/ and so on).
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- asan tsan memcheck
prefix=${TARQUEL_BUILD_PREFIX:-build}
export LSAN_OPTIONS="suppressions=$PWD/scripts/lib/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

configure() {
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${@:2}" >/dev/null
}

# The benchmarks count allocations with their own malloc, which cannot live
# beside AddressSanitizer's, and their timings mean nothing here.
asan() {
  configure "$prefix-asan" -DTARQUEL_SANITIZE=ON
  cmake --build "$prefix-asan" -j2
  ctest --test-dir "$prefix-asan" --output-on-failure -j2 -LE bench
}

# Only the sound side: Qt is not built for ThreadSanitizer, and its own
# threads would drown the report.
tsan() {
  configure "$prefix-tsan" -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
    -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread
  cmake --build "$prefix-tsan" -j2 --target sound_player_tests sound_file_tests sound_playback_tests \
    sound_rate_tests sound_no_device_tests sound_removed_tests sound_standing_tests sound_soak
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$prefix-tsan" --output-on-failure -R '^sound'
}

memcheck() {
  configure "$prefix-memcheck"
  cmake --build "$prefix-memcheck" -j2 --target wave_fuzz_replay game_soak sound_soak
  local valgrind=(valgrind --quiet --error-exitcode=1
    --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite)
  "${valgrind[@]}" "$prefix-memcheck"/bin/wave_fuzz_replay --mutations 2000 fuzz/regressions
  QT_QPA_PLATFORM=offscreen "${valgrind[@]}" "$prefix-memcheck"/bin/game_soak --steps 3000 2> >(grep -v 'does not support' >&2)
  "${valgrind[@]}" "$prefix-memcheck"/bin/sound_soak --steps 1000
}

scripts/install-deps.sh
for mode in "$@"; do
  case $mode in
    asan | tsan | memcheck) echo "== $mode"; "$mode" ;;
    *) echo "usage: scripts/sanitize.sh [asan] [tsan] [memcheck]" >&2; exit 2 ;;
  esac
done

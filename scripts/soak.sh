#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Long soaks, run by hand: a game played at random on the real window, and cues
# at random through the real sound service, under AddressSanitizer and
# UndefinedBehaviorSanitizer; any broken rule, memory error or leak fails.
#   scripts/soak.sh [STEPS] [SEED]     (a million steps and a seed from the clock unless given)
# Builds in build-asan/ (or $TARQUEL_BUILD_PREFIX-asan/), as scripts/sanitize.sh
# does. A failing run prints the command that repeats it.
set -euo pipefail
cd "$(dirname "$0")/.."
steps=${1:-1000000}
seed=${2:-$(date +%s)}
build=${TARQUEL_BUILD_PREFIX:-build}-asan
export LSAN_OPTIONS="suppressions=$PWD/scripts/lib/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARQUEL_SANITIZE=ON >/dev/null
cmake --build "$build" -j2 --target game_soak sound_soak
echo "seed $seed, $steps steps"
status=0
# The game's soak takes a tenth of its steps for each of the sound soak's:
# a cue step of the sound soak may wait on the device for milliseconds.
QT_QPA_PLATFORM=offscreen "$build/bin/game_soak" --seed "$seed" --steps "$steps" 2> >(grep -v 'does not support' >&2) || status=1
"$build/bin/sound_soak" --seed "$seed" --steps "$((steps / 10))" || status=1
exit $status

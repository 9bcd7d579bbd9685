#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole test run (scripts/test.sh: the tests, a minute of fuzzing and the
# tests under AddressSanitizer) RUNS times in a row while a busy loop per core
# competes with it at normal priority, as on a machine doing other work. Every
# run must pass: a test that fails here decides on how fast something happened
# rather than on what happened. The busy loops end with the script, however
# it ends.
#   scripts/test-under-load.sh [RUNS [COMMAND...]]   (3 runs of scripts/test.sh unless given)
# A COMMAND runs instead of scripts/test.sh, for a part of the tests, e.g.
#   scripts/test-under-load.sh 1 ctest --test-dir build -R 'sound|Timer' --repeat until-fail:3
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
shift || true
[ $# -gt 0 ] || set -- scripts/test.sh

hogs=()
stop_hogs() {
  for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait "${hogs[@]}" 2>/dev/null || true
}
trap stop_hogs EXIT
trap 'exit 130' INT TERM
for _ in $(seq "$(nproc)"); do
  (while :; do :; done) &
  hogs+=($!)
done
echo "$(nproc) busy loops: ${hogs[*]}"

passed=0
for run in $(seq "$runs"); do
  echo "== run $run of $runs under load ($(cut -d' ' -f1-3 /proc/loadavg))"
  if "$@"; then
    passed=$((passed + 1))
    echo "== run $run passed"
  else
    echo "== run $run FAILED"
  fi
done
echo "$passed of $runs runs passed under load"
[ "$passed" -eq "$runs" ]

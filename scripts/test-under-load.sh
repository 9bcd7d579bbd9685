#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole test run (scripts/test.sh: the tests, a minute of fuzzing and the
# tests under AddressSanitizer) RUNS times in a row on a machine kept busy as a
# desktop is while it updates itself, at normal priority: a busy loop per
# core, a writer that rewrites a file of 256 MB and syncs it to disk, over and
# over, and an unpacker that unpacks a tarball of /usr/include into a scratch
# folder, syncs and removes it, over and over, as a package manager does.
# Every run must pass: a test that fails here decides on how fast something
# happened rather than on what happened. The load ends with the script, and
# its scratch folder is removed, however the script ends. Each run's line
# gives its time and the load average over it (sampled every ten seconds).
#   scripts/test-under-load.sh [RUNS [COMMAND...]]   (3 runs of scripts/test.sh unless given)
# A COMMAND runs instead of scripts/test.sh, for a part of the tests, e.g.
#   scripts/test-under-load.sh 1 ctest --test-dir build -R 'sound|Timer' --repeat until-fail:3
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
shift || true
[ $# -gt 0 ] || set -- scripts/test.sh

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarquel-load.XXXXXX")
loads=()
# Each load runs in a process group of its own, so that what it is running
# (a dd, a tar, a sync) ends with it.
stop_load() {
  for pid in "${loads[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  wait "${loads[@]}" 2>/dev/null || true
  rm -rf "$scratch"
}
trap stop_load EXIT
trap 'exit 130' INT TERM

disk_writer() {
  while :; do
    dd if=/dev/zero of="$scratch/big" bs=1M count=256 conv=fsync status=none
    rm -f "$scratch/big"
  done
}
unpacker() {
  while :; do
    mkdir "$scratch/unpacked"
    tar -C "$scratch/unpacked" -xf "$scratch/include.tar"
    sync
    rm -rf "$scratch/unpacked"
  done
}

tar -C / -cf "$scratch/include.tar" usr/include
set -m
for _ in $(seq "$(nproc)"); do
  (while :; do :; done) &
  loads+=($!)
done
disk_writer &
loads+=($!)
unpacker &
loads+=($!)
set +m
echo "$(nproc) busy loops, a disk writer and an unpacker: ${loads[*]}"

# The load average every ten seconds, for each run's summary line.
sampler() {
  while :; do
    cut -d' ' -f1 /proc/loadavg >>"$scratch/loadavg"
    sleep 10
  done
}
: >"$scratch/loadavg"
sampler &
loads+=($!)
# "least-most, median M" of the samples taken since line FROM of the record.
load_since() {
  tail -n "+$1" "$scratch/loadavg" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR) printf "load %s-%s, median %s", v[1], v[NR], v[int((NR + 1) / 2)] }'
}

passed=0
for run in $(seq "$runs"); do
  echo "== run $run of $runs under load ($(cut -d' ' -f1-3 /proc/loadavg))"
  from=$(($(wc -l <"$scratch/loadavg") + 1)) started=$SECONDS
  if "$@"; then
    passed=$((passed + 1))
    verdict=passed
  else
    verdict=FAILED
  fi
  echo "== run $run $verdict in $((SECONDS - started)) s ($(load_since "$from"))"
done
echo "$passed of $runs runs passed under load"
[ "$passed" -eq "$runs" ]

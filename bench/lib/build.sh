# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the benchmark drivers.
# bench_bin TARGET...: builds those targets in build-bench (Release with debug
# info; TARQUEL_BENCH_BUILD names another folder) and prints the folder their
# programs are in; fails, saying nothing more than the build did, where the
# build fails.
bench_bin() {
  local root build
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  build=${TARQUEL_BENCH_BUILD:-$root/build-bench}
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DTARQUEL_BENCH=ON >/dev/null &&
    cmake --build "$build" -j2 --target "$@" >/dev/null &&
    echo "$build/bin"
}

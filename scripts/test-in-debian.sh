#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Tarquel as a new user or a distribution meets it: on a fresh minimal Debian
# of the given release, in a clone of this checkout at its last commit under
# /root (a folder other users cannot enter), with no locale set: what is not
# committed is not tried.
#   scripts/test-in-debian.sh [--arch ARCH] RELEASE [play|test|bench|sdl3|package|reprotest]
#                                                           (test unless given)
#   scripts/test-in-debian.sh [--arch ARCH] RELEASE only REGEX
#   scripts/test-in-debian.sh RELEASE bench sound|desktops
# RELEASE is bookworm, trixie or forky; ARCH a Debian architecture (arm64,
# s390x, armhf...), this machine's unless given: another one's programs run
# through qemu-user, which the script installs with binfmt-support. The
# minimal system is made once with
# debootstrap from the mirror in this machine's apt sources and kept in
# $TARQUEL_DEBIAN_CACHE (~/.cache/tarquel/debian unless set), with the
# packages it downloads; each run works in a fresh copy of it, removed
# afterwards. "play" starts the game on Qt's offscreen platform, checks that
# it still runs after a minute and ends it with SIGTERM; "test" runs all of
# scripts/test.sh; "only REGEX" installs what the tests need, builds, and
# runs just the tests whose names match (ctest -R REGEX); "bench" installs what the tests need and runs the sound
# servers' benchmark (bench/run_sound.sh: the cues' latency at the sink,
# then the CPU during play and the wake-ups standing), then the desktops'
# (bench/run_desktops.sh: the game through GNOME Shell and KWin), each its
# own step, their tables kept in the log; "bench sound" or "bench desktops"
# runs the one. "sdl3" runs every test under the sanitizers with SDL 2's library
# taken from SDL 3 through libsdl2-compat, as its README.Debian tells a player
# to (SDL_DYNAMIC_API), on a release that has both. "package" makes the source
# package (scripts/dist.sh), installs only its build dependencies, builds it
# with dpkg-buildpackage and checks every artifact with lintian; then, in a
# second fresh copy, runs its autopkgtests against the package it built, which
# it keeps in RELEASE[-ARCH]-package/. "reprotest" builds the source package
# twice with reprotest's variations and fails unless the two .deb files are
# the same bytes. Under emulation "test" runs scripts/test-build-time.sh (the
# tests that need no display or sound server, and the sounds and pictures made
# anew), "package" builds and checks the package without its autopkgtests, and
# "bench", "sdl3" and "reprotest" are not run. One verdict line a step, with
# its time; the whole log stays in the cache as RELEASE[-ARCH]-WHAT.log. Needs
# root (or sudo).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/apt.sh
source "$root/scripts/lib/apt.sh"
usage() {
  echo "usage: $0 [--arch ARCH] bookworm|trixie|forky [play|test|bench|sdl3|package|reprotest | only REGEX |" \
    "bench sound|desktops]" >&2
  exit 2
}
[ "$(id -u)" = 0 ] || exec sudo "$0" "$@"
host_arch=$(dpkg --print-architecture)
arch=$host_arch
if [ "${1:-}" = --arch ]; then
  [ $# -ge 2 ] || usage
  arch=$2
  shift 2
fi
release=${1:-} what=${2:-test} only=${3:-}
case $release in bookworm | trixie | forky) ;; *) usage ;; esac
case $what in
  play | test | sdl3 | package | reprotest) ;;
  bench) case $only in "" | sound | desktops) ;; *) usage ;; esac ;;
  only) [ -n "$only" ] || usage ;;
  *) usage ;;
esac
name=$release
if [ "$arch" != "$host_arch" ]; then
  name=$release-$arch
  case $what in bench | sdl3 | reprotest) echo "$0: $what runs on this machine's own architecture only" >&2; exit 2 ;; esac
fi

head=$(git -C "$root" rev-parse HEAD) || exit 1
cache=${TARQUEL_DEBIAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarquel/debian}
base=$cache/$name
log=$cache/$name-$what.log
run=""
started=$SECONDS

# verdict STEP ok|FAILED SINCE: one line of the summary.
verdict() {
  local s=$((SECONDS - $3))
  printf '%-15s %-9s %-18s %-7s %3d:%02d\n' "$name" "$what" "$1" "$2" $((s / 60)) $((s % 60))
}

# The first Debian mirror of this machine's apt sources, in either format.
mirror() {
  cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
    awk '/^(URIs:|deb )/ { for (i = 2; i <= NF; i++) if ($i ~ /^https?:/ && $i !~ /security/) { print $i; exit } }'
}

# install_on_host PACKAGE...: what this machine needs to make and run the copies.
install_on_host() {
  local p
  for p; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' && continue
    apt_update 2>>"$log" && apt_install "" "$@" >>"$log" 2>&1
    return
  done
}

# Another architecture's programs run through qemu-user, which the kernel
# starts for them through binfmt_misc; its F flag lets the copy run them
# without an emulator of its own.
emulation() {
  local qemu
  case $arch in
    arm64) qemu=aarch64 ;;
    armhf | armel) qemu=arm ;;
    ppc64el) qemu=ppc64le ;;
    *) qemu=$arch ;;
  esac
  # Another run started beside this one may have mounted it meanwhile.
  local status=/proc/sys/fs/binfmt_misc/status
  [ -e $status ] || mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null || [ -e $status ] ||
    { echo "$0: binfmt_misc cannot be mounted: this kernel cannot run $arch programs" >&2; return 1; }
  install_on_host qemu-user-static binfmt-support || return 1
  update-binfmts --enable "qemu-$qemu" >/dev/null 2>&1
  grep -q enabled "/proc/sys/fs/binfmt_misc/qemu-$qemu" 2>/dev/null ||
    { echo "$0: the kernel runs no $arch programs (no binfmt_misc entry qemu-$qemu)" >&2; return 1; }
}

# make_base: the minimal system of the release, once; debootstrap's script
# for Debian's next release may not exist yet, and sid's serves it. Where the
# mirror lacks a file, says which.
make_base() {
  [ -d "$base" ] && return 0
  install_on_host debootstrap || return 1
  local script=/usr/share/debootstrap/scripts/$release
  [ -e "$script" ] || script=/usr/share/debootstrap/scripts/sid
  rm -rf "$base.new"
  if ! debootstrap --arch="$arch" --variant=minbase "$release" "$base.new" "$(mirror)" "$script" >>"$log" 2>&1; then
    grep -E "Couldn't download|Failed getting release|Invalid Release|404" "$log" | sed "s|^|$0: the mirror: |" >&2
    return 1
  fi
  mv "$base.new" "$base"
}

# Processes left in the copy are ended, its mounts undone, and the copy
# removed only once nothing is mounted in it any more.
# shellcheck disable=SC2317,SC2329  # called by the trap
finish() {
  [ -n "$run" ] || return
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$run" ] && kill -KILL "${p#/proc/}" 2>/dev/null
  done
  sleep 0.5
  keep_downloads
  for m in run dev sys proc; do
    mountpoint -q "$run/$m" && { umount -R "$run/$m" 2>/dev/null || umount -lR "$run/$m"; }
  done
  if grep -q " $run/" /proc/self/mounts; then
    echo "$0: $run is still mounted; left in place" >&2
  else
    rm -rf --one-file-system "$run"
  fi
  run=""
}
trap finish EXIT
trap 'exit 130' INT TERM HUP

# The release's downloads are kept between runs in $cache/$name-apt. Each copy
# takes them as links of its own and gives back what it downloaded, so that
# runs of the same release side by side never share apt's lock on them.
# shellcheck disable=SC2317,SC2329  # called by finish
keep_downloads() {
  local debs=("$run"/var/cache/apt/archives/*.deb)
  # Those already there are the same files: their names hold their versions.
  [ -e "${debs[0]}" ] && ln -t "$cache/$name-apt/" "${debs[@]}" 2>/dev/null
  return 0
}

# enter: the copy with the host's devices, processes and name servers, and
# the release's downloads so far.
enter() {
  run=$(mktemp -d "$cache/$name-run.XXXXXX") &&
    cp -a "$base/." "$run/" && chmod 755 "$run" &&
    mkdir -p "$cache/$name-apt" &&
    find "$cache/$name-apt" -maxdepth 1 -name '*.deb' -exec ln -f -t "$run/var/cache/apt/archives/" {} + &&
    mount -t proc proc "$run/proc" &&
    mount --rbind /sys "$run/sys" && mount --make-rslave "$run/sys" &&
    mount --rbind /dev "$run/dev" && mount --make-rslave "$run/dev" &&
    mount -t tmpfs tmpfs "$run/run" && mkdir "$run/run/lock" &&
    cp /etc/resolv.conf "$run/etc/resolv.conf" &&
    accept_stale_testing &&
    git clone -q "$root" "$run/root/tarquel" >>"$log" 2>&1 &&
    git -C "$run/root/tarquel" checkout -q --detach "$head" >>"$log" 2>&1
}

# A mirror may serve Debian's testing release some weeks after its lists
# expired; for an early warning of forky those lists are still taken.
accept_stale_testing() {
  [ "$release" != forky ] ||
    echo 'Acquire::Check-Valid-Until "false";' >"$run/etc/apt/apt.conf.d/99tarquel-testing"
}

# inside COMMAND: COMMAND in the clone, as root with a bare environment.
inside() {
  chroot "$run" /usr/bin/env -i HOME=/root TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd /root/tarquel && { $1; }; echo \"==> exit \$?\"" 2>&1
}

# The game from play.sh, which starts it with exec: the same process, once
# it bears the game's name; alive until it has ended (a zombie has too).
play_a_minute() {
  cat <<'EOF'
QT_QPA_PLATFORM=offscreen scripts/play.sh & pid=$!
alive() { local state; state=$(awk '{ print $3 }' /proc/$pid/stat 2>/dev/null) && [ "$state" != Z ]; }
until [ "$(cat /proc/$pid/comm 2>/dev/null)" = quelvo ] || ! alive; do sleep 0.2; done
alive && echo "==> a minute of play" && sleep 60
if alive; then echo "==> end on SIGTERM"; kill -TERM $pid; wait $pid; else wait $pid; false; fi
EOF
}

# The sanitizer run on SDL 3: the game's SDL 2 calls go to libsdl2-compat,
# which loads SDL 3; the dynamic loader's record of a sound test shows it.
sdl3_sanitizers() {
  cat <<'EOF'
echo '==> install'
scripts/install-deps.sh play test && apt-get install -y -qq --no-install-recommends libsdl2-compat >/dev/null
export SDL_DYNAMIC_API="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/sdl2-compat/libSDL2-2.0.so.0"
echo '==> sanitizers'
scripts/sanitize.sh asan || exit 1
echo '==> sdl3 loaded'
LD_DEBUG=files build-asan/bin/sound_standing_tests --gtest_filter='RealService.*' 2>&1 | grep -m1 'file=libSDL3'
EOF
}

# The tests whose names match REGEX, in a build with all of them.
only_some() {
  cat <<EOF
echo '==> install'
scripts/install-deps.sh play test || exit 1
echo '==> build'
cmake -S . -B build -DBUILD_TESTING=ON -DTARQUEL_BENCH=ON && cmake --build build -j"\$(nproc)" || exit 1
echo '==> tests'
ctest --test-dir build --output-on-failure -R $(printf '%q' "$1")
EOF
}

# phases COMMAND [SINCE [STEP]]: runs it inside, a verdict line for each step
# it names; the first, STEP (setup unless given), since SINCE (the run's start
# unless given).
phases() {
  local step=${3:-setup} since=${2:-$started} line rc=1
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    case $line in
      "==> exit "*) rc=${line#==> exit } ;;
      "==> "*) verdict "$step" ok "$since"; step=${line#==> } since=$SECONDS ;;
    esac
  done < <(inside "$1")
  [ "$rc" = 0 ] && verdict "$step" ok "$since" && return 0
  verdict "$step" FAILED "$since"
  return 1
}

mkdir -p "$cache"
: >"$log"
since=$SECONDS
if [ "$arch" != "$host_arch" ]; then
  emulation || { verdict emulation FAILED "$since"; exit 1; }
fi
if [ ! -d "$base" ]; then
  make_base || { verdict debootstrap FAILED "$since"; tail -20 "$log"; exit 1; }
  verdict debootstrap ok "$since"
fi
enter || { verdict setup FAILED "$started"; tail -20 "$log"; exit 1; }
# The package built in one copy, in /build (which its builder, not root, may
# enter), kept in the cache, and its autopkgtests run in a second: the
# package installed there alone, as a user would have it.
# Under emulation the package is built and checked, and its tests, which
# play the game in real time, are left to the machines of its own kind.
package() {
  local kept=$cache/$name-package since
  phases "scripts/in-chroot/package-steps.sh build /build/dist" || return 1
  rm -rf "$kept" && cp -a "$run/build/dist" "$kept" && finish
  [ "$arch" = "$host_arch" ] || return 0
  since=$SECONDS
  if ! { enter && mkdir -p "$run/build" && cp -a "$kept" "$run/build/dist"; }; then
    verdict setup FAILED "$since"
    return 1
  fi
  phases "scripts/in-chroot/package-steps.sh autopkgtest /build/dist" "$since"
}

# The benchmarks, each with its verdict: a missed figure in one leaves the
# other to run.
benchmarks() {
  local status=0 which
  phases "echo '==> install'; scripts/install-deps.sh play test" || return 1
  for which in ${only:-sound desktops}; do
    phases "bench/run_$which.sh" "$SECONDS" "$which benchmark" || status=1
  done
  return $status
}

# Under emulation, the tests that a package build runs; the rest need a
# display, sound servers and a screen reader, and time that emulation
# stretches.
tests=scripts/test.sh
[ "$arch" = "$host_arch" ] || tests=scripts/test-build-time.sh
case $what in
  play) phases "$(play_a_minute)" ;;
  test) phases "$tests" ;;
  only) phases "$(only_some "$only")" ;;
  bench) benchmarks ;;
  sdl3) phases "$(sdl3_sanitizers)" ;;
  package) package ;;
  reprotest) phases "scripts/in-chroot/package-steps.sh reprotest /build/dist" ;;
esac
status=$?
verdict all "$([ $status = 0 ] && echo ok || echo FAILED)" "$started"
[ $status = 0 ] || { grep -E '^(FAILED|[0-9]+% tests passed|\s+[0-9]+ - )' "$log" | tail -30; echo "log: $log"; }
exit $status

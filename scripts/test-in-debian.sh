#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Tarquel as a new user or a distribution meets it: on a fresh minimal Debian
# of the given release, in a clone of this checkout's main under /root (a
# folder other users cannot enter), with no locale set.
#   scripts/test-in-debian.sh RELEASE [play|test|bench|package|reprotest]
#                                                           (test unless given)
# RELEASE is bookworm, trixie or forky. The minimal system is made once with
# debootstrap from the mirror in this machine's apt sources and kept in
# $TARQUEL_DEBIAN_CACHE (~/.cache/tarquel/debian unless set), with the
# packages it downloads; each run works in a fresh copy of it, removed
# afterwards. "play" starts the game on Qt's offscreen platform, checks that
# it still runs after a minute and ends it with SIGTERM; "test" runs all of
# scripts/test.sh; "bench" installs what the tests need and runs the sound
# servers' CPU benchmark (bench/sound_servers.sh --cpu, its table kept in the
# log). "package" makes the source package (scripts/dist.sh), installs only
# its build dependencies, builds it with dpkg-buildpackage and checks every
# artifact with lintian; then, in a second fresh copy, runs its autopkgtests
# against the package it built, which it keeps in RELEASE-package/.
# "reprotest" builds the source package twice with reprotest's variations and
# fails unless the two .deb files are the same bytes. One verdict line a
# step, with its time; the whole log stays in the cache as RELEASE-WHAT.log.
# Needs root (or sudo).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage() { echo "usage: $0 bookworm|trixie|forky [play|test|bench|package|reprotest]" >&2; exit 2; }
release=${1:-} what=${2:-test}
case $release in bookworm | trixie | forky) ;; *) usage ;; esac
case $what in play | test | bench | package | reprotest) ;; *) usage ;; esac
[ "$(id -u)" = 0 ] || exec sudo "$0" "$@"

cache=${TARQUEL_DEBIAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarquel/debian}
base=$cache/$release
log=$cache/$release-$what.log
run=""
started=$SECONDS

# verdict STEP ok|FAILED SINCE: one line of the summary.
verdict() {
  local s=$((SECONDS - $3))
  printf '%-9s %-5s %-18s %-7s %3d:%02d\n' "$release" "$what" "$1" "$2" $((s / 60)) $((s % 60))
}

# The first Debian mirror of this machine's apt sources, in either format.
mirror() {
  cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
    awk '/^(URIs:|deb )/ { for (i = 2; i <= NF; i++) if ($i ~ /^https?:/ && $i !~ /security/) { print $i; exit } }'
}

# make_base: the minimal system of the release, once; debootstrap's script
# for Debian's next release may not exist yet, and sid's serves it.
make_base() {
  [ -d "$base" ] && return 0
  command -v debootstrap >/dev/null || { apt-get update -qq && apt-get install -y -qq --no-install-recommends debootstrap; } || return 1
  local script=/usr/share/debootstrap/scripts/$release
  [ -e "$script" ] || script=/usr/share/debootstrap/scripts/sid
  rm -rf "$base.new"
  debootstrap --variant=minbase "$release" "$base.new" "$(mirror)" "$script" >>"$log" 2>&1 &&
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
  for m in var/cache/apt/archives run dev sys proc; do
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

# enter: the copy with the host's devices, processes and name servers, and
# the release's download cache, kept between runs.
enter() {
  run=$(mktemp -d "$cache/$release-run.XXXXXX") &&
    cp -a "$base/." "$run/" && chmod 755 "$run" &&
    mkdir -p "$cache/$release-apt/partial" &&
    mount -t proc proc "$run/proc" &&
    mount --rbind /sys "$run/sys" && mount --make-rslave "$run/sys" &&
    mount --rbind /dev "$run/dev" && mount --make-rslave "$run/dev" &&
    mount -t tmpfs tmpfs "$run/run" && mkdir "$run/run/lock" &&
    mount --bind "$cache/$release-apt" "$run/var/cache/apt/archives" &&
    cp /etc/resolv.conf "$run/etc/resolv.conf" &&
    accept_stale_testing &&
    git clone -q --branch main "$root" "$run/root/tarquel" >>"$log" 2>&1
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

# phases COMMAND [SINCE]: runs it inside, a verdict line for each step it
# names; the first, setup, since SINCE (the run's start unless given).
phases() {
  local step=setup since=${2:-$started} line rc=1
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
if [ ! -d "$base" ]; then
  make_base || { verdict debootstrap FAILED "$since"; tail -20 "$log"; exit 1; }
  verdict debootstrap ok "$since"
fi
enter || { verdict setup FAILED "$started"; tail -20 "$log"; exit 1; }
# The package built in one copy, kept in the cache, and its autopkgtests run
# in a second: the package installed there alone, as a user would have it.
package() {
  local kept=$cache/$release-package since
  phases "scripts/package-steps.sh build /root/dist" || return 1
  rm -rf "$kept" && cp -a "$run/root/dist" "$kept" && finish
  since=$SECONDS
  if ! { enter && cp -a "$kept" "$run/root/dist"; }; then
    verdict setup FAILED "$since"
    return 1
  fi
  phases "scripts/package-steps.sh autopkgtest /root/dist" "$since"
}

case $what in
  play) phases "$(play_a_minute)" ;;
  test) phases scripts/test.sh ;;
  bench) phases "echo '==> install'; scripts/install-deps.sh play test && echo '==> benchmark' && bench/sound_servers.sh --cpu" ;;
  package) package ;;
  reprotest) phases "scripts/package-steps.sh reprotest /root/dist" ;;
esac
status=$?
verdict all "$([ $status = 0 ] && echo ok || echo FAILED)" "$started"
[ $status = 0 ] || { grep -E '^(FAILED|[0-9]+% tests passed|\s+[0-9]+ - )' "$log" | tail -30; echo "log: $log"; }
exit $status

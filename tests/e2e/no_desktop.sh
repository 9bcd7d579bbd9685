#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program where it finds no desktop: one line that says so and
# names what is missing, exit code 1, nothing else (no core dump, no advice
# to reinstall); and, each time after, the same program starting once the
# platform or display it lacked is there.
#   no_desktop.sh QUELVO headless   no variables, a display and a compositor
#                                   that do not answer; then Qt's offscreen
#                                   platform (a package build runs this)
#   no_desktop.sh QUELVO displays   an X display and a Wayland compositor
#                                   that do not answer, then Xvfb, then a
#                                   headless weston with DISPLAY unset
set -uo pipefail
quelvo=$(realpath "$1")
mode=$2

# shellcheck source=../../scripts/lib/xdisplay.sh
source "$(dirname "$0")/../../scripts/lib/xdisplay.sh"
lead="Tarquel: el juego necesita un escritorio gráfico y no encuentra ninguno"
runtime="$work/runtime"
mkdir -m 700 "$runtime"

# The bare environment of every run: a home, a runtime folder, no sound, and
# the sanitizers' options of a sanitized build.
base_env=(PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$runtime" SDL_AUDIODRIVER=dummy)
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  [ -z "${!name+set}" ] || base_env+=("$name=${!name}")
done

# bare VAR=VALUE...: the game in the bare environment with just those, its
# output in $work/out and $work/err, its exit code in $code.
bare() {
  (cd "$work" && exec env -i "${base_env[@]}" "$@" "$quelvo") >"$work/out" 2>"$work/err" </dev/null
  code=$?
}

# says_only WHY: exit code 1, nothing on standard output, and the one line
# with WHY in its parentheses on standard error.
says_only() {
  [ "$code" = 1 ] || { echo "exit code $code"; cat "$work/err"; return 1; }
  [ ! -s "$work/out" ] || { echo "standard output:"; cat "$work/out"; return 1; }
  [ "$(cat "$work/err")" = "$lead ($1)" ] || { echo "standard error:"; cat "$work/err"; return 1; }
}

# A display number no X server of this machine listens on, at its socket
# file or at the abstract socket of that name.
free_display() {
  local n=7000
  while [ -e "/tmp/.X11-unix/X$n" ] || grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix; do n=$((n + 1)); done
  echo ":$n"
}

# starts_up VAR=VALUE...: the game, started in a bare environment with just
# those, gets as far as its message loop, which loads the sound module once
# the window is up, and ends with 0 on SIGTERM.
module_loaded() { grep -q 'tarquel-sound\.so' "/proc/$game_pid/maps" 2>/dev/null; }
starts_up() {
  (cd "$work" && exec env -i "${base_env[@]}" "$@" "$quelvo") >"$work/out" 2>"$work/err" </dev/null &
  game_pid=$!
  pids+=("$game_pid")
  wait_until 60 module_loaded || { echo "it never got that far:"; cat "$work/err"; return 1; }
  kill -TERM "$game_pid"
  wait "$game_pid" || { echo "exit code $? on SIGTERM"; return 1; }
}

display=$(free_display)
case $mode in
  headless)
    bare
    check "no variables: says that neither is set" says_only "ni DISPLAY ni WAYLAND_DISPLAY están definidas"
    bare DISPLAY="$display"
    check "a display that does not answer: names it" \
      says_only "no se pudo abrir la pantalla «$display» de DISPLAY; WAYLAND_DISPLAY no está definida"
    bare WAYLAND_DISPLAY=tarquel-nobody
    check "a compositor that does not answer: names it" \
      says_only "DISPLAY no está definida; no se pudo abrir la pantalla «tarquel-nobody» de WAYLAND_DISPLAY"
    bare QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=tarquel-nobody
    check "the X11 platform asked for: says DISPLAY alone" \
      says_only "DISPLAY no está definida; plataforma de Qt «xcb»"
    check "the same bare environment on Qt's offscreen platform: it starts" starts_up QT_QPA_PLATFORM=offscreen
    ;;
  displays)
    needs Xvfb weston
    [ -n "$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland*.so' -print -quit)" ] ||
      { echo "skipped: Qt's Wayland platform (qt6-wayland) is missing"; exit 77; }
    bare DISPLAY="$display"
    check "a display that does not answer: names it" \
      says_only "no se pudo abrir la pantalla «$display» de DISPLAY; WAYLAND_DISPLAY no está definida"
    start_xvfb
    check "a display that answers: it starts" starts_up DISPLAY="$DISPLAY"
    bare WAYLAND_DISPLAY=tarquel-test
    check "a compositor that is not there yet: names it" \
      says_only "DISPLAY no está definida; no se pudo abrir la pantalla «tarquel-test» de WAYLAND_DISPLAY"
    XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=tarquel-test --idle-time=0 \
      >"$work/weston.log" 2>&1 &
    pids+=($!)
    wait_until 10 test -S "$runtime/tarquel-test" || { echo "weston did not start:"; cat "$work/weston.log"; exit 1; }
    check "a Wayland session without X11, no platform asked for: it starts" starts_up WAYLAND_DISPLAY=tarquel-test
    ;;
  *) echo "usage: $0 QUELVO headless|displays" >&2; exit 2 ;;
esac
finish

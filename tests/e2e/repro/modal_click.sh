#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Shows a fault of Qt 6.4 with GNOME 43 on Wayland with no game in it: a bare
# Qt window and its modal dialog (modal_click/) on GNOME Shell nested in
# Xvfb. A click on the window gives it the keyboard; the program asks for the
# dialog's activation, and Qt seals the xdg-activation token with the serial
# of the last input event it was told of. When the button's press and
# release reach it together, as xdotool's click sends them, that is the
# release's serial, which mutter 43 does not take (it takes a key press's on
# the focused surface, or the press that began the pointer's grab): the
# dialog only demands attention, and the keyboard stays on the window it
# blocks. With the button held until the request has gone out, the token
# carries the press's serial and the dialog gets the keyboard. Not a test: it
# prints what happened and exits 0 either way.
# Usage: tests/e2e/repro/modal_click.sh
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../../scripts/lib/xdisplay.sh
source "$here/../../../scripts/lib/xdisplay.sh"
# shellcheck source=../../../scripts/lib/gnome.sh
source "$here/../../../scripts/lib/gnome.sh"
needs cmake
cmake -S "$here/modal_click" -B "$work/build" >/dev/null && cmake --build "$work/build" >/dev/null || exit 1
start_gnome
mkdir -m 700 "$work/runtime"
# shellcheck disable=SC2046  # one word a variable
(exec env $(gnome_env wayland) XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DEBUG=client "$work/build/modal_click") \
  >"$work/log" 2>&1 &
pids+=($!)
has_keys() { gnome_window "$1" && [ "$win_focus" = 1 ]; }
# asked_since LINE: a token has been asked for since that line of the log.
asked_since() { tail -n +"$1" "$work/log" | grep -q 'xdg_activation_token_v1@[0-9]*\.set_serial'; }
wait_until 30 has_keys 'modal-click dialog' || { echo "the dialog never came up with the keyboard"; exit 1; }
echo "GNOME Shell $gnome_version, Qt $(dpkg-query -W -f='${Version}\n' 'libqt6core6*' 2>/dev/null | head -1)"
# click HOW: a click on the window beside its dialog, then where the
# keyboard is, and the serials of the button and of the tokens asked since.
click() {
  local from
  from=$(wc -l <"$work/log")
  gnome_window 'modal-click dialog'
  local dx=$win_x
  gnome_window modal-click
  local x=$((win_x + 20)) y=$((win_y + win_h - 20))
  [ "$x" -lt "$dx" ] || x=$((win_x + win_w - 20))
  xdotool mousemove "$x" "$y"
  sleep 0.3
  if [ "$1" = quick ]; then
    xdotool click 1
  else
    xdotool mousedown 1
    wait_until 5 asked_since "$from"
    xdotool mouseup 1
  fi
  sleep 2
  echo "$1 click: the keyboard is on '$(gnome_windows | awk '$7 == 1' | cut -d' ' -f9-)'"
  tail -n +"$from" "$work/log" | grep -E 'wl_pointer@[0-9]*\.button|set_serial|xdg_activation_v1@[0-9]*\.activate' | sed 's/^/  /'
}
click quick
# The dialog given the keyboard back by hand.
gnome_window 'modal-click dialog' && gnome_click $((win_x + win_w / 2)) $((win_y + win_h / 2))
wait_until 5 has_keys 'modal-click dialog'
click held

# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2154  # work, pids and the helpers are xdisplay.sh's
# KWin, KDE Plasma's window manager, for the end-to-end tests and the
# benchmarks. Sourced after xdisplay.sh. On Wayland, kwin_wayland runs in a
# window of a private Xvfb (its X11 windowed back end) with an Xwayland of
# its own; on X11, kwin_x11 manages a private Xvfb. Either has a session bus
# and runtime, home and configuration folders of its own under $work.
# xdotool types and clicks on the Xvfb: on Wayland into KWin's window, which
# passes them on to the window with the focus. A KWin script, loaded over
# D-Bus, tells where the windows are. Positions are the desktop's logical
# pixels; on Wayland at a scale S the Xvfb has S times as many.
#   start_kwin wayland [SCALE] | x11   KWin on a 1280x1024 screen, or the
#                          test skipped (exit 77) with one line saying why;
#                          sets kwin_mode, kwin_version, kwin_scale,
#                          kwin_pid, screen_w, screen_h, and on Wayland
#                          wayland_display and xwayland_display
#   launch_in_kwin MODE FOLDER LOG CMD...  the game's CMD started in FOLDER
#                          as a player's desktop starts it, MODE being
#                          wayland (Qt's Wayland platform), unset
#                          (QT_QPA_PLATFORM unset in a Wayland session: Qt
#                          picks Wayland), xwayland (an X11 program on KWin's
#                          Xwayland) or x11 (under kwin_x11); sets game_pid
#                          and waits for the window to be active (false if
#                          it never came)
#   kwin_env MODE          that session's environment, as NAME=VALUE words
#                          for env (with QT_QPA_PLATFORM and WAYLAND_DISPLAY
#                          taken out of the caller's first)
#   kwin_windows           the windows KWin manages, bottom of the stack
#                          first, one a line: "STACK FX FY FW FH CX CY CW CH
#                          ACTIVE MINIMIZED XID CAPTION" (frame, then client
#                          area with the menu bar, ACTIVE and MINIMIZED 1 or
#                          0, the X11 window or 0; KWin gives captions with
#                          runs of blanks as one)
#   kwin_window REGEX      sets fx fy fw fh cx cy cw ch active of the window
#                          whose caption matches; false if there is none
#   kwin_active REGEX, kwin_shown REGEX, kwin_gone REGEX, kwin_above A B
#   device N               logical length N in the Xvfb's pixels
#   point_at X Y, click_at X Y   the pointer to (and a click at) a logical place
#   kwin_shot FILE X Y W H   that logical rectangle of the screen, in the
#                          Xvfb's pixels
#   close_box REGEX        a click on that window's close box (Breeze's, the
#                          rightmost button of its title bar)
#   kwin_print < SCRIPT    runs a KWin script and gives the lines it printed
#                          with print("@NAME@ ...") (kwin_windows is one)
#   kwin_screen            KWin 6's screen: "WxH SCALE"

# start_kwin MODE [SCALE]
start_kwin() {
  kwin_mode=$1 kwin_scale=${2:-1}
  screen_w=1280 screen_h=1024
  local binary=kwin_$kwin_mode
  command -v "$binary" >/dev/null || { echo "skipped: $binary is missing (kwin-$kwin_mode)"; exit 77; }
  needs Xvfb xdotool xwininfo dbus-daemon dbus-send import
  mkdir -p "$work/kwin/runtime" "$work/kwin/home/.config"
  chmod 700 "$work/kwin/runtime"
  export XDG_RUNTIME_DIR=$work/kwin/runtime HOME=$work/kwin/home XDG_CONFIG_HOME=$work/kwin/home/.config
  export LC_ALL=C.UTF-8  # KWin's captions and ours, as a Plasma session has them
  # No animations: a closed window would stay on screen while it fades.
  printf '[KDE]\nAnimationDurationFactor=0\n' >"$XDG_CONFIG_HOME/kdeglobals"
  start_session_bus
  if [ "$kwin_mode" = x11 ]; then
    start_xvfb "${screen_w}x$screen_h"
    kwin_version=$(kwin_x11 --version 2>/dev/null | awk '{print $2}')
    kwin_x11 >"$work/kwin.log" 2>&1 &
    kwin_pid=$!
    pids+=("$kwin_pid")
    wait_until 30 kwin_up || kwin_failed
  else
    start_xvfb "$(device $screen_w)x$(device $screen_h)"
    # Where the file capability it asks for (cap_sys_resource) cannot be
    # granted, as in a container, the kernel refuses to run it at all
    # ("Operation not permitted"); a copy of it, without the capability, runs.
    cp "$(command -v kwin_wayland)" "$work/kwin/kwin_wayland"
    kwin_version=$("$work/kwin/kwin_wayland" --version 2>/dev/null | awk '{print $2}')
    # shellcheck disable=SC2016  # the script's own variables
    printf '#!/bin/sh\nenv > "$1.new" && mv "$1.new" "$1"\n' >"$work/kwin/env.sh"
    chmod +x "$work/kwin/env.sh"
    # KWin 5.27's windowed back end takes its screen in logical pixels and
    # scales it; KWin 6's scales its window alone, and its screen is scaled
    # below as a Plasma user scales it, with kscreen-doctor.
    local width=$screen_w height=$screen_h scale=$kwin_scale
    if [ "${kwin_version%%.*}" -ge 6 ]; then
      width=$(device $screen_w) height=$(device $screen_h) scale=1
      [ "$kwin_scale" = 1 ] || { command -v kscreen-doctor && command -v xrdb; } >/dev/null ||
        { echo "skipped: KWin $kwin_version is scaled with kscreen-doctor (libkscreen-bin) and xrdb (x11-xserver-utils)"; exit 77; }
    fi
    # The program it starts once Wayland and Xwayland are up tells their names;
    # the log tells when its Xwayland has started (start_xwayland).
    QT_LOGGING_RULES=kwin_xwl.info=true "$work/kwin/kwin_wayland" --x11-display "$DISPLAY" --xwayland --socket tarquel-kwin \
      --width "$width" --height "$height" --scale "$scale" \
      --no-lockscreen --no-global-shortcuts --no-kactivities \
      "$work/kwin/env.sh $work/kwin/session.env" >"$work/kwin.log" 2>&1 </dev/null &
    kwin_pid=$!
    pids+=("$kwin_pid")
    wait_until 30 test -s "$work/kwin/session.env" || kwin_failed
    wayland_display=$(sed -n 's/^WAYLAND_DISPLAY=//p' "$work/kwin/session.env")
    xwayland_display=$(sed -n 's/^DISPLAY=//p' "$work/kwin/session.env")
    wait_until 30 kwin_up || kwin_failed
    [ "${kwin_version%%.*}" -lt 6 ] || ! command -v Xwayland >/dev/null || start_xwayland
    [ "$scale" = "$kwin_scale" ] || scale_screen
    # The pointer in KWin's window: the Xvfb has no window manager, and its
    # keys go where the pointer is.
    point_at $((screen_w / 2)) $((screen_h - 5))
  fi
}

start_session_bus() {
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/kwin/bus" >/dev/null 2>&1 &
  pids+=($!)
  wait_until 10 test -S "$work/kwin/bus" || { echo "the session bus did not start"; exit 1; }
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/kwin/bus
}

# KWin's X11 windowed back end names its one screen X11-0. KWin 6 leaves
# X11 programs to scale themselves, and a Plasma session tells them the scale
# as the fonts' resolution (Xft.dpi), 96 dots an inch times the scale.
scale_screen() {
  WAYLAND_DISPLAY=$wayland_display QT_QPA_PLATFORM=wayland KSCREEN_BACKEND_INPROCESS=1 \
    kscreen-doctor "output.X11-0.scale.$kwin_scale" >"$work/kscreen.log" 2>&1
  wait_until 10 screen_scaled || { echo "KWin's screen was not scaled to $kwin_scale:"; cat "$work/kscreen.log"; exit 1; }
  echo "Xft.dpi: $(device 96)" | xrdb -display "$xwayland_display" -merge
  [ "$(xwayland_dpi)" = "$(device 96)" ] ||
    { echo "KWin's Xwayland keeps no Xft.dpi of $(device 96): $(xrdb -display "$xwayland_display" -query)"; exit 1; }
}
xwayland_dpi() { xrdb -display "$xwayland_display" -query | sed -n 's/^Xft\.dpi:\t//p'; }
screen_scaled() { [ "$(kwin_screen)" = "${screen_w}x$screen_h $kwin_scale" ]; }

# KWin 6 starts its Xwayland when the first X11 program connects, and then
# the scripts of /etc/xdg/Xwayland-session.d without waiting for them
# (Xwayland::runXWaylandStartupScripts). gnome-settings-daemon's, 00-xrdb,
# loads the system's X resources with xrdb -merge, which takes the resources
# as it connects, runs the C preprocessor and writes them back whole: an
# Xft.dpi merged meanwhile is lost, and X11 programs draw at 100 %. A Plasma
# session's programs start after those scripts have ended, and so do the
# tests': once KWin has logged its Xwayland up, a call it answers shows that
# it has started every script, and their end is waited for.
start_xwayland() {
  if ! { xwininfo -display "$xwayland_display" -root >/dev/null 2>&1 &&
    wait_until 30 grep -q 'Xwayland server started on display' "$work/kwin.log" && kwin_up &&
    wait_until 30 xwayland_scripts_ended; }; then
    echo "KWin's Xwayland did not start, or its start-up scripts did not end; KWin's children:"
    kwin_children
    exit 1
  fi
}
# KWin's children, one a line: "PID STATE NAME".
kwin_children() {
  local child
  cat "/proc/$kwin_pid/task/"*/children 2>/dev/null | tr ' ' '\n' | while read -r child; do
    [ -z "$child" ] || sed -n 's/^\([0-9]*\) (\(.*\)) \([A-Z]\) .*/\1 \3 \2/p' "/proc/$child/stat" 2>/dev/null
  done
}
# Ended, or ended and not yet reaped: none but Xwayland lives on.
xwayland_scripts_ended() { ! kwin_children | awk '$2 != "Z" && $3 != "Xwayland" {found = 1} END {exit !found}'; }

kwin_up() { kwin_call isScriptLoaded string:none >/dev/null 2>&1; }
kwin_failed() {
  echo "skipped: KWin $kwin_version ($kwin_mode) did not start: $(grep -v '^$' "$work/kwin.log" | tail -1)"
  exit 77
}
kwin_call() {
  local method=$1
  shift
  dbus-send --session --print-reply --dest=org.kde.KWin /Scripting "org.kde.kwin.Scripting.$method" "$@"
}

# kwin_print: runs the KWin script on standard input and gives what it
# printed, from KWin's log, where the script marks its lines with @NAME@. Each
# run has a name of its own (from the clock: a count would start again in
# every subshell).
kwin_print() {
  local name=tarquel_${EPOCHREALTIME/./}_$BASHPID
  local file=$work/kwin/$name.js
  { sed "s/@NAME@/$name/g"; echo "print(\"$name end\");"; } >"$file"
  kwin_call loadScript string:"$file" string:"$name" >/dev/null || return 1
  kwin_call start >/dev/null
  wait_until 10 grep -q "^js: $name end" "$work/kwin.log"
  kwin_call unloadScript string:"$name" >/dev/null
  rm -f "$file"
  sed -n "s/^js: $name //p" "$work/kwin.log" | grep -v '^end$'
}

kwin_windows() {
  kwin_print <<'EOF' | sort -n
var list = workspace.windowList ? workspace.windowList() : workspace.clientList();
var active = workspace.windowList ? workspace.activeWindow : workspace.activeClient;
for (var i = 0; i < list.length; ++i) {
  // KWin 5.27 gives no client area; for a Wayland window it is the buffer.
  var w = list[i], f = w.frameGeometry, c = w.clientGeometry || w.bufferGeometry;
  // KWin 6 places windows in fractions of a logical pixel at fractional scales.
  var r = Math.round;
  print("@NAME@ " + [w.stackingOrder, r(f.x), r(f.y), r(f.width), r(f.height), r(c.x), r(c.y), r(c.width), r(c.height),
    w === active ? 1 : 0, w.minimized ? 1 : 0, w.windowId || 0, w.caption].join(" "));
}
EOF
}

# KWin 6's screen, in logical pixels, and its scale.
kwin_screen() {
  kwin_print <<'EOF'
var s = workspace.screens[0];
print("@NAME@ " + s.geometry.width + "x" + s.geometry.height + " " + s.devicePixelRatio);
EOF
}

# shellcheck disable=SC2034  # the caller's
kwin_window() {
  local line xid
  line=$(kwin_windows | awk -v re="$1" "$caption_of"' c ~ re {l = $0} END {print l}')
  [ -n "$line" ] || return 1
  read -r _ fx fy fw fh cx cy cw ch active _ xid _ <<<"$line"
  # KWin 5.27's X11 window: its client area as the X server has it.
  if [ "$xid" != 0 ] && [ "$cw" = "$fw" ] && [ "$ch" = "$fh" ]; then
    read -r cx cy cw ch < <(xwininfo -display "${xwayland_display:-$DISPLAY}" -id "$xid" 2>/dev/null |
      awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /^ +Width:/ {w = $2} /^ +Height:/ {h = $2} END {print x, y, w, h}')
  fi
}
# shellcheck disable=SC2016  # awk's
caption_of='{c = $0; for (i = 1; i <= 12; i++) sub(/^[^ ]* /, "", c)}'

kwin_active() { kwin_window "$1" && [ "$active" = 1 ]; }
kwin_shown() { kwin_window "$1"; }
kwin_gone() { ! kwin_window "$1"; }
kwin_above() {
  kwin_windows | awk -v a="$1" -v b="$2" "$caption_of"' c ~ b {below = NR} c ~ a && below {above = 1} END {exit !above}'
}

# Lengths and places in the Xvfb's pixels: the same on X11, S times as many on Wayland.
device() { awk -v n="$1" -v s="${kwin_scale:-1}" 'BEGIN {printf "%d", n * s + 0.5}'; }
point_at() { xdotool mousemove "$(device "$1")" "$(device "$2")"; }
click_at() { point_at "$1" "$2"; sleep 0.2; xdotool click 1; }
# The rectangle's whole pixels: at 150 % a 615-pixel window is 922.5 of the
# Xvfb's, and the 923rd is not the window's.
kwin_shot() {
  local size
  size=$(awk -v w="$4" -v h="$5" -v s="${kwin_scale:-1}" 'BEGIN {printf "%dx%d", w * s, h * s}')
  import -window root -crop "$size+$(device "$2")+$(device "$3")" "$1"
}
close_box() {
  kwin_window "$1" || return 1
  local bar=$((cy - fy))
  click_at $((fx + fw - bar / 2)) $((fy + bar / 2))
}

# kwin_env MODE: one word a variable.
kwin_env() {
  local session=(XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true "KDE_SESSION_VERSION=${kwin_version%%.*}")
  case $1 in
    wayland) session+=(XDG_SESSION_TYPE=wayland "WAYLAND_DISPLAY=$wayland_display" "DISPLAY=$xwayland_display" QT_QPA_PLATFORM=wayland) ;;
    unset) session+=(XDG_SESSION_TYPE=wayland "WAYLAND_DISPLAY=$wayland_display" "DISPLAY=$xwayland_display") ;;
    xwayland) session+=(XDG_SESSION_TYPE=wayland "WAYLAND_DISPLAY=$wayland_display" "DISPLAY=$xwayland_display" QT_QPA_PLATFORM=xcb) ;;
    x11) session+=(XDG_SESSION_TYPE=x11 "DISPLAY=$DISPLAY") ;;
    *) echo "kwin_env: no mode $1" >&2; return 1 ;;
  esac
  printf '%s\n' "${session[@]}"
}

# launch_in_kwin MODE FOLDER LOG COMMAND...
launch_in_kwin() {
  local mode=$1 folder=$2 log=$3 session
  shift 3
  mapfile -t session < <(kwin_env "$mode")
  [ ${#session[@]} -gt 0 ] || return 1
  (cd "$folder" && exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "${session[@]}" "$@") >"$log" 2>&1 &
  game_pid=$!
  pids+=("$game_pid")
  wait_until 20 kwin_active '^Tarquel Ver 1\.0' || { echo "the game window never came up"; tail -20 "$log"; return 1; }
}

# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# GNOME Shell for the end-to-end tests and the benchmarks: the desktop's own
# compositor nested in a private Xvfb, with private session and system buses,
# its own home, runtime folder and settings, so that nothing of the machine's
# (or another run's) desktop is touched. Sourced after xdisplay.sh. Gives
#   start_gnome [SCALE]   GNOME Shell on a screen of 1280x1024 logical pixels
#                         at SCALE (1, 1.25, 1.5, 2...), the overview left;
#                         skips the test (exit 77) where it cannot start. Sets
#                         gnome_version (43, 48...), gnome_scale, gnome_pid,
#                         gnome_wayland (the socket's path), gnome_x11 and
#                         gnome_xauth (its Xwayland, which it starts when a
#                         program first connects)
#   stop_gnome            ends the shell, its buses and its Xvfb
#   gnome_env MODE        the game's environment in a GNOME session: MODE
#                         wayland (a Wayland client by QT_QPA_PLATFORM),
#                         unset (QT_QPA_PLATFORM unset, as players have it) or
#                         x11 (an X11 program on the Xwayland); prints
#                         NAME=VALUE words for env
#   gnome_eval JS         the value of the JavaScript JS inside the shell, as
#                         JSON; fails if the shell throws. gnome_lines JS:
#                         the lines of the string JS gives
#   gnome_windows         the windows the shell manages, one a line, topmost
#                         first: "ID TYPE X Y W H FOCUS CLIENT TITLE" (TYPE
#                         normal, modal_dialog, dropdown_menu...; the frame
#                         in logical pixels; FOCUS 1 for the focused one;
#                         CLIENT wayland or x11)
#   gnome_window TITLE    sets win_x, win_y, win_w, win_h, win_focus,
#                         win_client, win_type, win_id for the window of
#                         that title
#   gnome_shot FILE       a picture of the shell's whole screen, in the
#                         screen's pixels (gnome_px N: N logical pixels there)
#   gnome_click X Y       a click at that logical place, the pointer at rest
#                         over it first; gnome_key KEY... keys as xdotool's
# xdotool's keys and clicks go to the Xvfb, whose only window is the shell's:
# the shell hands them to the focused client, as it would a keyboard's.

gnome_shell_user=""
gnome_pids=()
gnome_session_bus=""
gnome_system_bus=""

# gnome_runs_as: the shell runs as an ordinary user. GNOME Shell 48 puts a
# warning banner over the screen for root, so a test run as root (as CI runs)
# hands the shell to nobody, who exists on every Debian system.
gnome_runs_as() {
  if [ "$(id -u)" -eq 0 ]; then
    gnome_shell_user=nobody
    # shellcheck disable=SC2154  # xdisplay.sh's scratch folder
    chmod 711 "$work"
  fi
}

# gnome_bus NAME: a private bus of that type, its address in gnome_NAME_bus.
# Both allow any user: the test, the shell's user and the game meet on them.
gnome_bus() {
  local socket=$gnome_dir/$1-bus
  cat >"$gnome_dir/$1.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$1</type>
  <listen>unix:path=$socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
  dbus-daemon --config-file="$gnome_dir/$1.conf" --nofork --nopidfile >"$gnome_dir/$1-bus.log" 2>&1 &
  gnome_pids+=($!)
  wait_until 10 test -S "$socket" || { echo "the private $1 bus did not start:"; cat "$gnome_dir/$1-bus.log"; exit 1; }
  printf -v "gnome_$1_bus" 'unix:path=%s' "$socket"
}

# The desktop portal's settings, as xdg-desktop-portal-gnome gives them:
# GNOME's own title bar buttons. Qt 6.8's Adwaita title bar takes its buttons
# from there, and draws none without it.
gnome_portal() {
  cat >"$gnome_dir/portal.js" <<'EOF'
const { Gio, GLib } = imports.gi;
const settings = { 'org.gnome.desktop.wm.preferences': { 'button-layout': 'appmenu:close' } };
const wanted = names => Object.keys(settings).filter(n => names.length === 0 || names.includes(n));
const portal = Gio.DBusExportedObject.wrapJSObject(`<node><interface name="org.freedesktop.portal.Settings">
  <method name="ReadAll"><arg type="as" direction="in"/><arg type="a{sa{sv}}" direction="out"/></method>
  <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="ReadOne"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
  <property name="version" type="u" access="read"/></interface></node>`, {
  ReadAll: names => Object.fromEntries(wanted(names).map(n => [n, Object.fromEntries(
    Object.entries(settings[n]).map(([k, v]) => [k, new GLib.Variant('s', v)]))])),
  Read: (n, k) => new GLib.Variant('v', new GLib.Variant('s', settings[n][k])),
  ReadOne: (n, k) => new GLib.Variant('s', settings[n][k]),
  version: 2,
});
Gio.bus_own_name(Gio.BusType.SESSION, 'org.freedesktop.portal.Desktop', Gio.BusNameOwnerFlags.NONE,
  connection => portal.export(connection, '/org/freedesktop/portal/desktop'), null, null);
new GLib.MainLoop(null, false).run();
EOF
  DBUS_SESSION_BUS_ADDRESS=$gnome_session_bus gjs "$gnome_dir/portal.js" >"$gnome_dir/portal.log" 2>&1 &
  gnome_pids+=($!)
}

# The shell's settings, in GLib's keyfile backend: no animations (a window
# is where it ends at once), no screen lock or blanking, no welcome tour,
# and fractional scales allowed.
gnome_settings() {
  mkdir -p "$gnome_home/.config/glib-2.0/settings"
  cat >"$gnome_home/.config/glib-2.0/settings/keyfile" <<'EOF'
[org/gnome/desktop/interface]
enable-animations=false
[org/gnome/desktop/session]
idle-delay=uint32 0
[org/gnome/desktop/screensaver]
lock-enabled=false
idle-activation-enabled=false
[org/gnome/mutter]
experimental-features=['scale-monitor-framebuffer']
[org/gnome/shell]
welcome-dialog-last-shown-version='999'
EOF
}

start_gnome() {
  needs gnome-shell gjs Xvfb dbus-daemon dbus-send xdotool
  gnome_scale=${1:-1}
  gnome_version=$(gnome-shell --version | sed -n 's/^GNOME Shell \([0-9]*\).*/\1/p')
  # The screen keeps its 1280x1024 logical pixels at every scale.
  local width height
  width=$(awk -v s="$gnome_scale" 'BEGIN { printf "%d", 1280 * s }')
  height=$(awk -v s="$gnome_scale" 'BEGIN { printf "%d", 1024 * s }')
  gnome_runs_as
  gnome_dir=$work/gnome
  rm -rf "$gnome_dir"
  gnome_home=$gnome_dir/home
  local runtime=$gnome_dir/runtime
  mkdir -p "$gnome_home" "$runtime"
  chmod 755 "$gnome_dir"
  mkdir -m 1777 "$gnome_dir/shots"
  chmod 700 "$runtime"
  gnome_settings
  [ -z "$gnome_shell_user" ] || chown -R "$gnome_shell_user:" "$gnome_home" "$runtime"
  # The shell's window on the Xvfb shows the logical screen, pixel for
  # pixel, at every scale: the keys and clicks go there.
  start_xvfb 1280x1024
  gnome_pids=("$xvfb_pid")
  gnome_bus session
  gnome_bus system
  gnome_portal
  local as=()
  [ -z "$gnome_shell_user" ] || as=(setpriv --reuid="$gnome_shell_user" --regid=nogroup --clear-groups)
  # --unsafe-mode lets the test ask the shell where its windows are (Eval).
  "${as[@]}" env -i PATH="$PATH" HOME="$gnome_home" XDG_RUNTIME_DIR="$runtime" \
    XDG_CONFIG_HOME="$gnome_home/.config" XDG_DATA_HOME="$gnome_home/.local/share" \
    XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland GSETTINGS_BACKEND=keyfile \
    DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="$gnome_session_bus" DBUS_SYSTEM_BUS_ADDRESS="$gnome_system_bus" \
    MUTTER_DEBUG_DUMMY_MODE_SPECS="${width}x$height" MUTTER_DEBUG_DUMMY_MONITOR_SCALES="$gnome_scale" \
    gnome-shell --nested --wayland --unsafe-mode --wayland-display=tarquel-gnome >"$gnome_dir/shell.log" 2>&1 &
  gnome_pid=$!
  gnome_pids+=("$gnome_pid")
  pids+=("${gnome_pids[@]}")
  gnome_wayland=$runtime/tarquel-gnome
  if ! wait_until 60 gnome_up; then
    echo "skipped: GNOME Shell $gnome_version did not start:"
    tail -15 "$gnome_dir/shell.log"
    exit 77
  fi
  gnome_x11=$(gnome_lines 'GLib.getenv("DISPLAY")')
  gnome_xauth=$(gnome_lines 'GLib.getenv("XAUTHORITY")')
  # It opens in the overview, which Escape leaves.
  gnome_key Escape
  wait_until 10 gnome_desktop_shown || { echo "the overview stayed open"; exit 1; }
}

# stop_gnome: the shell, its buses and its Xvfb end, so that another can start.
stop_gnome() {
  kill "${gnome_pids[@]}" 2>/dev/null
  local pid
  for pid in "${gnome_pids[@]}"; do wait "$pid" 2>/dev/null; done
  gnome_pids=()
}

gnome_up() { [ -S "$gnome_wayland" ] && [ "$(gnome_eval 'Main.layoutManager._startingUp' 2>/dev/null)" = false ]; }
gnome_desktop_shown() { [ "$(gnome_eval 'Main.overview.visible')" = false ]; }

gnome_eval() {
  local reply
  reply=$(DBUS_SESSION_BUS_ADDRESS=$gnome_session_bus timeout 10 dbus-send --session --print-reply=literal \
    --dest=org.gnome.Shell /org/gnome/Shell org.gnome.Shell.Eval string:"$1" 2>/dev/null) || return 1
  # "   boolean true", then the JSON on the lines after it.
  [ "$(head -1 <<<"$reply" | tr -d ' ')" = booleantrue ] || return 1
  tail -n +2 <<<"$reply" | sed '1s/^ *//'
}

# gnome_lines JS: JS gives a string; its lines. JSON's escapes for a line
# break, a quote and a backslash undone.
gnome_lines() {
  gnome_eval "$1" | sed 's/^"//; s/"$//; s/\\n/\n/g; s/\\"/"/g; s/\\\\/\\/g'
}

gnome_env() {
  local common=(WAYLAND_DISPLAY="$gnome_wayland" DISPLAY="$gnome_x11" XAUTHORITY="$gnome_xauth"
    XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME DBUS_SESSION_BUS_ADDRESS="$gnome_session_bus")
  case $1 in
    wayland) printf '%s\n' "${common[@]}" QT_QPA_PLATFORM=wayland ;;
    unset) printf '%s\n' "${common[@]}" ;;
    x11) printf '%s\n' "${common[@]}" QT_QPA_PLATFORM=xcb ;;
    *) echo "gnome_env: no mode $1" >&2; return 1 ;;
  esac
}

gnome_windows() {
  gnome_lines 'const types = Object.keys(Meta.WindowType);
    global.display.sort_windows_by_stacking(global.display.list_all_windows()).reverse()
    .filter(w => w.get_window_type() != Meta.WindowType.OVERRIDE_OTHER)
    .map(w => { const r = w.get_frame_rect();
      return [w.get_id(), types.find(t => Meta.WindowType[t] == w.get_window_type()).toLowerCase(),
        r.x, r.y, r.width, r.height, w.has_focus() ? 1 : 0,
        w.get_client_type() == Meta.WindowClientType.WAYLAND ? "wayland" : "x11", w.get_title()].join(" "); })
    .join(String.fromCharCode(10))'
}

gnome_window() {
  local id k x y w h f c t
  while read -r id k x y w h f c t; do
    [ "$t" = "$1" ] || continue
    # shellcheck disable=SC2034  # for the caller
    win_id=$id win_type=$k win_x=$x win_y=$y win_w=$w win_h=$h win_focus=$f win_client=$c
    return 0
  done < <(gnome_windows)
  return 1
}

# The shell's own screenshot: the screen's pixels at its scale (which the
# nested window does not show), without the pointer. The shell writes it as
# its own user, into a folder of the test's that it may write.
gnome_shot() {
  local shot=$gnome_dir/shots/screen.png
  DBUS_SESSION_BUS_ADDRESS=$gnome_session_bus timeout 20 dbus-send --session --print-reply \
    --dest=org.gnome.Shell.Screenshot /org/gnome/Shell/Screenshot org.gnome.Shell.Screenshot.ScreenshotArea \
    int32:0 int32:0 int32:1280 int32:1024 boolean:false string:"$shot" >/dev/null &&
    cp "$shot" "$1" && rm -f "$shot"
}

# Logical pixels to the screenshot's, which are the screen's at the scale.
gnome_px() { awk -v v="$1" -v s="$gnome_scale" 'BEGIN { printf "%d", v * s }'; }
gnome_click() {
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool click 1
}
gnome_key() { xdotool key "$@"; }

# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Shared by the packaging tests: checks that count, what an installed tree
# and its desktop entry hold, and the installed game played in a virtual
# display with a window manager. Sourced by the tests; needs $source_dir.

app_id=io.github.tarquel.Tarquel
: "${source_dir:?the test sets source_dir, the source tree}"

# shellcheck source=../../scripts/lib/xdisplay.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xdisplay.sh"
export SDL_AUDIODRIVER=dummy  # the tests make no sound

# ------------------------------------------------------------ desktop entry

# desktop_key FILE KEY: the value of an untranslated key.
desktop_key() { sed -n "s/^$2=//p" "$1" | head -1; }

# exec_program VALUE: the program that an Exec value of one quoted argument
# names, unescaped as a desktop environment does: first the file's string
# escapes, then the argument's quoting, where %% stands for %.
exec_program() {
  local value=$1 plain="" arg="" c i
  for ((i = 0; i < ${#value}; i++)); do
    c=${value:i:1}
    if [ "$c" = "\\" ]; then
      i=$((i + 1)); c=${value:i:1}
      case $c in s) c=' ' ;; n) c=$'\n' ;; t) c=$'\t' ;; r) c=$'\r' ;; esac
    fi
    plain+=$c
  done
  [[ $plain == \"*\" ]] || return 1
  plain=${plain:1:${#plain}-2}
  for ((i = 0; i < ${#plain}; i++)); do
    c=${plain:i:1}
    case $c in
      "\\") i=$((i + 1)); c=${plain:i:1} ;;
      '%') i=$((i + 1)); [ "${plain:i:1}" = % ] || return 1 ;;
      '"' | '`' | '$') return 1 ;;
    esac
    arg+=$c
  done
  printf '%s' "$arg"
}

validates() { "$@" >"$work/validator.log" 2>&1 || { cat "$work/validator.log"; return 1; }; }

same_file() { cmp -s "$1" "$2"; }
png_size() { [ "$(identify -format '%wx%h' "$1" 2>/dev/null)" = "$2" ]; }

# check_installed ROOT PREFIX (and $source_dir, set by the test): the tree
# under ROOT, installed for PREFIX, holds the game, its launcher, its manual
# page and the desktop files, and the entry names them.
check_installed() {
  local root=$1 prefix=$2 size icon
  local entry=$root$prefix/share/applications/$app_id.desktop
  local metainfo=$root$prefix/share/metainfo/$app_id.metainfo.xml
  check "the desktop entry is valid" validates desktop-file-validate "$entry"
  check "the metainfo is valid" validates appstreamcli validate --pedantic --no-net "$metainfo"
  check "the metainfo launches the desktop entry" \
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"
  check "Exec names the launcher" \
    [ "$(exec_program "$(desktop_key "$entry" Exec)")" = "$prefix/games/tarquel" ]
  check "Path names the game's folder" [ "$(desktop_key "$entry" Path)" = "$prefix/lib/games/tarquel" ]
  check "the entry's icon is the application id" [ "$(desktop_key "$entry" Icon)" = "$app_id" ]
  check "the launcher can run" [ -x "$root$prefix/games/tarquel" ]
  check "the program can run" [ -x "$root$prefix/lib/games/tarquel/quelvo" ]
  check "its sound module lies beside it" [ -f "$root$prefix/lib/games/tarquel/tarquel-sound.so" ]
  for sound in golpe.wav 50puntos.wav pierde.wav; do
    check "$sound lies beside the program" \
      same_file "$source_dir/resources/sounds/$sound" "$root$prefix/lib/games/tarquel/$sound"
  done
  for size in 16 24 32 48 64 128 256 512; do
    icon=$root$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png
    check "the ${size}-pixel icon" png_size "$icon" "${size}x$size"
    check "the ${size}-pixel icon is the application icon drawn for it" \
      same_file "$source_dir/resources/art/app-icon-$size.png" "$icon"
  done
  check "the scalable icon is the application icon's SVG" \
    same_file "$source_dir/resources/art/app-icon.svg" "$root$prefix/share/icons/hicolor/scalable/apps/$app_id.svg"
  check "the manual page in English" zgrep -q '^\.SH NAME$' "$root$prefix/share/man/man6/tarquel.6.gz"
  check "the manual page in Spanish" zgrep -q '^\.SH NOMBRE$' "$root$prefix/share/man/es/man6/tarquel.6.gz"
  for page in "$root$prefix"/share/man/{,es/}man6/tarquel.6.gz; do
    check "man finds nothing to warn of in ${page#"$root$prefix"/share/man/}" man_clean "$page"
  done
  check "the entry's comment is the metainfo's summary, in English and Spanish" \
    same_summary "$entry" "$metainfo"
}

# man_clean PAGE: man formats it without a warning.
man_clean() {
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Z "$1" 2>&1 >/dev/null | tee "$work/man.log"
  [ ! -s "$work/man.log" ]
}

# same_summary ENTRY METAINFO: the menu says what the software centre says.
same_summary() {
  [ "$(desktop_key "$1" Comment)" = "$(sed -n 's|.*<summary>\(.*\)</summary>|\1|p' "$2")" ] &&
    [ "$(desktop_key "$1" 'Comment\[es\]')" = "$(sed -n 's|.*<summary xml:lang="es">\(.*\)</summary>|\1|p' "$2")" ]
}

# ------------------------------------------------------------ software centres

# serve FOLDER: a web server of that folder on a free port of the loopback;
# sets served_at to its address.
serve() {
  python3 -u -m http.server --bind 127.0.0.1 --directory "$1" 0 >"$work/http.log" 2>&1 &
  pids+=($!)
  wait_until 10 grep -q ' port [0-9]' "$work/http.log" || { cat "$work/http.log"; return 1; }
  served_at=http://127.0.0.1:$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/http.log" | head -1)/
}

# no_warnings LOG: compose's report names no warning or error, only hints.
no_warnings() { ! grep -E '^ *[WE]: ' "$1" || { cat "$1"; return 1; }; }

# fact LINE: the catalog's summary (catalog_summary.py) has that line.
fact() { grep -qxF -- "$1" "$work/compose/summary"; }
facts() { [ "$(grep -cE -- "$1" "$work/compose/summary")" = "$2" ]; }

# check_composes ROOT PREFIX VERSION: appstreamcli compose, which makes a
# distribution's catalog for its software centres, takes from the tree
# installed under ROOT for PREFIX what they show: the three screenshots
# with their captions (named at the release's tag, fetched here from this
# checkout's docs/ served on the loopback), the icon at the sizes the
# centres use, the languages, the links, the releases' notes and the
# content rating, and reports no warning or error.
check_composes() {
  local root=$1 prefix=$2 version=$3 tree=$work/compose metainfo tag
  rm -rf "$tree" && mkdir -p "$tree" && cp -a "$root/." "$tree/root"
  serve "$source_dir/docs/screenshots" || { failed=$((failed + 1)); echo "FAILED: the screenshots are served"; return; }
  metainfo=$tree/root$prefix/share/metainfo/$app_id.metainfo.xml
  tag=https://raw.githubusercontent.com/tarquel/tarquel/v$version/docs/screenshots/
  check "the screenshots are named at the release's tag" [ "$(grep -c "<image>$tag" "$metainfo")" = 3 ]
  sed -i "s|<image>$tag|<image>$served_at|" "$metainfo"
  appstreamcli compose --no-color --origin tarquel --prefix="$prefix" --result-root="$tree/out" \
    --media-dir="$tree/media" --media-baseurl=https://media.example/tarquel --hints-dir="$tree/hints" \
    --print-report=full "$tree/root" >"$tree/compose.log" 2>&1
  local catalog=$tree/out$prefix/share/swcatalog
  if [ ! -f "$catalog/xml/tarquel.xml.gz" ]; then
    failed=$((failed + 1)); echo "FAILED: compose makes a catalog of the tree"; cat "$tree/compose.log"; return
  fi
  check "compose reports no warning or error" no_warnings "$tree/compose.log"
  python3 "$(dirname "${BASH_SOURCE[0]}")/catalog_summary.py" "$catalog" tarquel "$tree/media" >"$tree/summary"
  sed 's/^/  catalog: /' "$tree/summary"
  check "one component, the game" facts '^component ' 1
  check "the summary in English" fact "summary C Keep a bouncing ball in play with a paddle"
  check "and in Spanish" fact "summary es Mantén en juego una pelota que rebota, con una paleta"
  check "the description in six languages" fact "description-langs C,de,es,fr,it,pt_BR"
  check "three screenshots kept, the first the default, each stored with its thumbnails and captions" \
    facts '^screenshot [0-9] (default|extra) captions=C,de,es,fr,it,pt_BR source=[0-9]+x[0-9]+ thumbnails=[0-9x,]+ stored=yes$' 3
  check "the game under way is the default" facts '^screenshot 1 default ' 1
  for size in 48x48 64x64 128x128; do
    check "the $size icon" fact "icon cached $size stored=yes"
  done
  check "the interface's language: Spanish, whole" fact "language es 100"
  for url in homepage bugtracker vcs-browser contribute help; do
    check "a $url link" facts "^url $url https://" 1
  done
  check "the newest release is $version, with notes in English and Spanish" \
    [ "$(grep -m1 '^release ' "$tree/summary")" = "release $version description-langs=C,es" ]
  check "every content attribute stated: none" fact "content-rating oars-1.1 attributes=27 values=none"
  check "played with the keyboard" fact "supports control keyboard"
  # AppStream 0.16 (Debian 12) does not know the developer element yet.
  if [ "$(appstreamcli --version | sed -n 's/.*version: \([0-9]*\)\..*/\1/p')" -ge 1 ]; then
    check "the developer" fact "developer Taller de Juegos Tarquel"
  fi
}

# changelog_names FILE VERSION: FILE, compressed, opens with an entry for VERSION.
changelog_names() { [ "$(zcat "$1" | head -1)" = "tarquel ($2) unstable; urgency=medium" ]; }

# ------------------------------------------------------------ playing

# window_class: the class half of the game window's WM_CLASS, by which a
# desktop finds the entry whose StartupWMClass names it.
window_class() { xprop -id "$win" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = ".*", "\(.*\)"$/\1/p'; }

# check_belongs_to_entry ENTRY PROGRAM: the game's running window carries the
# class that the entry names, and its caption exactly as laid out.
check_belongs_to_entry() {
  launch_game "$work" "$work/game.log" "$2" || { failed=$((failed + 1)); echo "FAILED: the game starts"; return; }
  check "the window class is the entry's StartupWMClass" [ "$(window_class)" = "$(desktop_key "$1" StartupWMClass)" ]
  check "the caption is the layout's alone" \
    [ "$(xdotool getwindowname "$win")" = "Tarquel  Ver 1.0      por el Taller de Juegos Tarquel" ]
  stop_game
}

# start_game FOLDER PROGRAM: starts PROGRAM from FOLDER and starts a game in
# its window (Juego, Nuevo); sets game_pid and win.
start_game() {
  launch_game "$1" "$work/game.log" "$2" || return 1
  new_game
  rm -f "$work/before.png"
}

# Ends the game; its output goes with the test's when a check failed.
stop_game() {
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  [ "$failed" -eq 0 ] || cat "$work/game.log"
}

# The labels' text at the top of the playfield, grey on the lighter ground,
# with all else blanked: the ball passing by is blue, never grey, so this
# changes only with a caption.
labels_shot() {
  local height
  height=$(xdotool getwindowgeometry --shell "$win" | sed -n 's/^HEIGHT=//p')
  import -window "$win" "$work/window.png"
  convert "$work/window.png" -crop "x16+0+$((height - 417))" +repage \
    -fx '(r == g && g == b && r < 0.9) ? 0 : 1' "$work/$1.png"
}

# Whether the ball was lost or hit since the last call: either changes a label
# and plays a sound.
labels_changed() {
  labels_shot now
  ! same_images "$work/before.png" "$work/now.png" || return 1
  mv "$work/now.png" "$work/before.png"
}
# Waits, for up to a minute, until that happens.
a_cue_comes() {
  [ -f "$work/before.png" ] || labels_shot before
  wait_until 60 labels_changed
}

# A sound that cannot be opened is reported in a box captioned "quelvo", the
# program's name, that comes up with the cue.
sound_reported_missing() { timeout 60 xdotool search --sync --onlyvisible --name '^quelvo$' >/dev/null; }
no_sound_reported() { ! xdotool search --onlyvisible --name '^quelvo$' >/dev/null; }

# check_plays_with_sounds FOLDER PROGRAM WHAT: started from FOLDER, the game
# plays two cues and reports no sound missing; a report of the first would be
# up by the second.
check_plays_with_sounds() {
  start_game "$1" "$2" || { failed=$((failed + 1)); echo "FAILED: $3: the game starts"; return; }
  check "$3: a point or a lost ball" a_cue_comes
  check "$3: another one" a_cue_comes
  check "$3: its sounds are found" no_sound_reported
  stop_game
}

# check_misses_sounds FOLDER PROGRAM WHAT: started from FOLDER, the game
# reports its first cue's sound missing.
check_misses_sounds() {
  start_game "$1" "$2" || { failed=$((failed + 1)); echo "FAILED: $3: the game starts"; return; }
  check "$3: a sound is reported missing" sound_reported_missing
  stop_game
}

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package, checks what it declares and holds, unpacks it
# into a scratch root and plays the unpacked game, started through its
# launcher from another folder, as a menu would start it.
# Usage: test_deb.sh CPACK BUILD_DIR SOURCE_DIR VERSION
set -uo pipefail
cpack=$1
build_dir=$(realpath "$2")
source_dir=$(realpath "$3")
version=$4
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
needs dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli lintian identify \
  Xvfb openbox xdotool import convert compare

"$cpack" --config "$build_dir/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "cpack failed"; exit 1; }
deb=$work/package/tarquel_${version}-1_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$work/package"; echo "no package named $(basename "$deb")"; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
depends_on() {
  for package; do
    field Depends | tr ',' '\n' | grep -q "^ *$package " || { echo "no $package in: $(field Depends)"; return 1; }
  done
}
check "the package is tarquel, in section games" [ "$(field Package)/$(field Section)" = "tarquel/games" ]
# The package of this release that holds a library the game links: its name
# differs between releases (Debian 13's move to 64-bit time made libqt6core6
# libqt6core6t64).
holder() { dpkg -S "$(realpath "$(ldconfig -p | awk -v lib="$1" '$1 == lib { print $NF; exit }')")" | cut -d: -f1; }
holders=()
for lib in libQt6Widgets.so.6 libQt6Gui.so.6 libQt6Core.so.6 libsndfile.so.1 libSDL2-2.0.so.0; do
  holders+=("$(holder "$lib")")
done
check "it depends on the libraries the program links, by this release's names" depends_on "${holders[@]}"

cat >"$work/expected" <<'LIST'
./usr/games/tarquel
./usr/lib/games/tarquel/50puntos.wav
./usr/lib/games/tarquel/golpe.wav
./usr/lib/games/tarquel/pierde.wav
./usr/lib/games/tarquel/quelvo
./usr/lib/games/tarquel/tarquel-sound.so
./usr/share/applications/io.github.tarquel.Tarquel.desktop
./usr/share/doc/tarquel/changelog.Debian.gz
./usr/share/doc/tarquel/copyright
./usr/share/icons/hicolor/128x128/apps/io.github.tarquel.Tarquel.png
./usr/share/icons/hicolor/16x16/apps/io.github.tarquel.Tarquel.png
./usr/share/icons/hicolor/256x256/apps/io.github.tarquel.Tarquel.png
./usr/share/icons/hicolor/32x32/apps/io.github.tarquel.Tarquel.png
./usr/share/icons/hicolor/48x48/apps/io.github.tarquel.Tarquel.png
./usr/share/icons/hicolor/64x64/apps/io.github.tarquel.Tarquel.png
./usr/share/lintian/overrides/tarquel
./usr/share/man/man6/tarquel.6.gz
./usr/share/metainfo/io.github.tarquel.Tarquel.metainfo.xml
LIST
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort >"$work/contents"
check "it holds the game, its desktop files and its documents, nothing else" \
  diff "$work/expected" "$work/contents"

# Debian's package checker, at its most particular, finds nothing to say
# beyond the checks the package overrides, and each override says why.
# A sanitized build (TARQUEL_SANITIZED=1) is not fortified, and lintian says so.
lintian_clean() {
  local expected='^running with root privileges'
  [ -z "${TARQUEL_SANITIZED:-}" ] || expected+='|^I: tarquel: hardening-no-fortify-functions '
  lintian -I --pedantic "$deb" 2>&1 | grep -Ev "$expected" >"$work/lintian.log"
  [ ! -s "$work/lintian.log" ] || { cat "$work/lintian.log"; return 1; }
}
overrides_explained() {
  awk '/^#/ { why = 1; next } /^[^[:space:]]/ && !why { print "no reason for: " $0; bad = 1 }
       { why = 0 } END { exit bad }' "$1"
}
check "lintian finds nothing" lintian_clean
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/lintian/overrides/tarquel >"$work/overrides"
check "every lintian override gives its reason" overrides_explained "$work/overrides"

root=$work/root
dpkg-deb --extract "$deb" "$root"
check_installed "$root" /usr

start_display
mkdir "$work/elsewhere"
check_plays_with_sounds "$work/elsewhere" "$root/usr/games/tarquel" "through the launcher"

# Without the launcher, the same program started there misses its sounds.
check_misses_sounds "$work/elsewhere" "$root/usr/lib/games/tarquel/quelvo" "without the launcher"

finish

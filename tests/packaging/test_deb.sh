#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the source package of this work tree (scripts/dist.sh), builds its
# Debian package as a distribution would (dpkg-buildpackage; its tests are
# this run's own), checks what the package declares and holds, unpacks it
# into a scratch root, makes a software centre's catalog of it and plays the
# unpacked game, started through its launcher from another folder, as a
# menu would start it.
# Usage: test_deb.sh SOURCE_DIR
set -uo pipefail
source_dir=$(realpath "$1")
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
needs git dpkg-source dpkg-buildpackage dh dpkg-deb desktop-file-validate appstreamcli python3 man lintian \
  identify Xvfb openbox xdotool import convert compare
git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 || { echo "skipped: not a git checkout"; exit 77; }

package_version=$(cd "$source_dir" && dpkg-parsechangelog -S Version)
build_package() {
  "$source_dir/scripts/dist.sh" "$work/package" &&
    cd "$work/package" && dpkg-source -x "tarquel_$package_version.dsc" build &&
    cd build && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" dpkg-buildpackage -us -uc -b
}
(build_package) >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; echo "the package build failed"; exit 1; }
deb=$work/package/tarquel_${package_version}_$(dpkg --print-architecture).deb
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
./usr/share/icons/hicolor/24x24/apps/io.github.tarquel.Tarquel.png
./usr/share/icons/hicolor/256x256/apps/io.github.tarquel.Tarquel.png
./usr/share/icons/hicolor/32x32/apps/io.github.tarquel.Tarquel.png
./usr/share/icons/hicolor/48x48/apps/io.github.tarquel.Tarquel.png
./usr/share/icons/hicolor/512x512/apps/io.github.tarquel.Tarquel.png
./usr/share/icons/hicolor/64x64/apps/io.github.tarquel.Tarquel.png
./usr/share/icons/hicolor/scalable/apps/io.github.tarquel.Tarquel.svg
./usr/share/lintian/overrides/tarquel
./usr/share/man/es/man6/tarquel.6.gz
./usr/share/man/man6/tarquel.6.gz
./usr/share/metainfo/io.github.tarquel.Tarquel.metainfo.xml
LIST
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort >"$work/contents"
check "it holds the game, its desktop files and its documents, nothing else" \
  diff "$work/expected" "$work/contents"

# Debian's package checker, at its most particular, finds nothing to say
# beyond the checks the package overrides, and each override says why.
lintian_clean() {
  lintian -I -E --pedantic "$deb" 2>&1 | grep -v '^running with root privileges' >"$work/lintian.log"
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
check_composes "$root" /usr "${package_version%-*}"
check "the copyright file is Debian's" \
  same_file "$source_dir/debian/copyright" "$root/usr/share/doc/tarquel/copyright"
check "the changelog names this version" \
  changelog_names "$root/usr/share/doc/tarquel/changelog.Debian.gz" "$package_version"

start_display
mkdir "$work/elsewhere"
check_plays_with_sounds "$work/elsewhere" "$root/usr/games/tarquel" "through the launcher"

# Without the launcher, the same program started there misses its sounds.
check_misses_sounds "$work/elsewhere" "$root/usr/lib/games/tarquel/quelvo" "without the launcher"

finish

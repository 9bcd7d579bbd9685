#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release tarball and the Debian source package, made from this git tree.
#   scripts/dist.sh [OUTDIR]          (the top folder's build/dist unless given)
# Writes into OUTDIR:
#   tarquel_VERSION.orig.tar.xz       the tracked files as they stand in the
#                                     work tree, under tarquel-VERSION/, but
#                                     for debian/, which the next two carry
#   tarquel_VERSION-REV.dsc, tarquel_VERSION-REV.debian.tar.xz
#                                     the source package, by dpkg-source -b
# The tarball is the same bytes whoever makes it, wherever and whenever: git
# archive writes the files in its own order, each owned by root, with the
# permissions git keeps and the time of the commit, and xz packs on one thread
# at a fixed level. VERSION is the one that CMakeLists.txt's project() names;
# the newest entry of debian/changelog must be for it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# OUTDIR is taken from where the script is called, build/dist from the top.
out=${1:-$top/build/dist}
out=$(mkdir -p "$out" && cd "$out" && pwd)
cd "$top"

version=$(sed -n 's/^project(Tarquel VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
package_version=$(dpkg-parsechangelog -S Version)
if [ "${package_version%-*}" != "$version" ]; then
  echo "$0: debian/changelog is for $package_version, CMakeLists.txt for $version" >&2
  exit 1
fi

# Uncommitted changes to tracked files go in as a commit of their own, dated
# as HEAD is, so that a clean tree and its HEAD give the same tarball.
tree=HEAD
if ! git diff --quiet HEAD; then
  date=$(git log -1 --format=%cI HEAD)
  tree=$(GIT_COMMITTER_DATE=$date GIT_AUTHOR_DATE=$date git stash create)
fi

tarball=$out/tarquel_$version.orig.tar.xz
archive() { git -c tar.umask=0022 archive --format=tar --prefix="tarquel-$version/" "$tree" -- "$@"; }
archive . ':(exclude)debian' | xz -6 --threads=1 >"$tarball"

# dpkg-source wants the tarball beside the unpacked tree, with debian/ in it.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tar -xJf "$tarball" -C "$scratch"
archive debian | tar -x -C "$scratch"
ln -s "$tarball" "$scratch/"
(cd "$scratch" && dpkg-source --build "tarquel-$version" >/dev/null)
rm -f "$out/tarquel_$package_version".{dsc,debian.tar.xz}
mv "$scratch/tarquel_$package_version".{dsc,debian.tar.xz} "$out/"
echo "$out/tarquel_$package_version.dsc"

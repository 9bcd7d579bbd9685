#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The version stands in CMakeLists.txt alone; everything that names the
# release must name it too: the newest entry of the Debian changelog (with
# a Debian revision after it), of NEWS.md and of the metainfo's releases,
# the tag the metainfo's screenshots are taken from, and both manual pages.
# Usage: test_version.sh SOURCE_DIR VERSION
set -uo pipefail
source_dir=$1
version=$2
failed=0

# agrees WHAT FOUND PATTERN: FOUND, the first of its kind in WHAT, matches.
agrees() {
  if [[ $2 =~ $3 ]]; then
    echo "ok: $1 names $version: $2"
  else
    echo "FAILED: $1 does not name $version: ${2:-nothing}"
    failed=1
  fi
}

v=${version//./\\.}
metainfo=$source_dir/packaging/io.github.tarquel.Tarquel.metainfo.xml
agrees "the changelog's newest entry" "$(head -1 "$source_dir/debian/changelog")" "^tarquel \\($v-[0-9]+\\) "
agrees "NEWS.md's newest entry" "$(grep -m1 '^## ' "$source_dir/NEWS.md")" "^## $v "
agrees "the metainfo's newest release" "$(grep -m1 '<release ' "$metainfo")" "<release version=\"$v\" "
while IFS= read -r image; do
  agrees "a screenshot's address" "$image" "/tarquel/tarquel/v$v/docs/screenshots/[a-z]+\\.png<"
done < <(grep '<image' "$metainfo")
for page in tarquel.6 tarquel.es.6; do
  agrees "$page" "$(grep -m1 '^\.TH ' "$source_dir/packaging/$page")" "^\\.TH TARQUEL 6 [0-9-]+ \"Tarquel $v\" "
done
exit "$failed"

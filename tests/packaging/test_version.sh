#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The version stands in CMakeLists.txt alone; the newest entry of the Debian
# changelog must be for it, with a Debian revision after it.
# Usage: test_version.sh SOURCE_DIR VERSION
set -uo pipefail
entry=$(head -1 "$1/debian/changelog")
pattern="^tarquel \\(${2//./\\.}-[0-9]+\\) "
if [[ $entry =~ $pattern ]]; then
  echo "the changelog's newest entry is for $2: $entry"
else
  echo "FAILED: the changelog's newest entry is not for $2: $entry"
  exit 1
fi

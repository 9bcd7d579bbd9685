#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file of the game says its licence on its first line, or on the
# second after a shebang: C++ and the manual page in their comment syntax,
# shell and CMake with "#".
# Usage: test_licence_lines.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
spdx="SPDX-License-Identifier: MIT"

# licence_line FILE: the line that should carry the licence, in $line.
licence_line() {
  local second=""
  { IFS= read -r line; IFS= read -r second; } <"$1"
  if [[ $line == '#!'* ]]; then line=$second; fi
}

missing=0
while IFS= read -r -d '' file; do
  case $file in
    *.cpp | *.h) want="// $spdx" ;;
    *.6) want=".\\\" $spdx" ;;
    *) want="# $spdx" ;;
  esac
  licence_line "$file"
  if [ "$line" != "$want" ]; then
    echo "no licence line: $file"
    missing=$((missing + 1))
  fi
done < <(find . -path ./.git -prune -o -path './build*' -prune -o -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' -o -name '*.cmake' -o -name CMakeLists.txt \
  -o -name '*.6' -o -path ./.ci/run -o -path ./.githooks/commit-msg -o -path ./packaging/tarquel.in \) -print0)
echo "$missing source files without a licence line"
[ "$missing" -eq 0 ]

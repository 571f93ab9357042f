#!/usr/bin/env bash
# room_sizes.sh
# Each folder's share of the project's code outside tests/: the lines of
# its C++, JavaScript, HTML, CMake and shell files that git tracks, largest
# first. The rooms are meant to stay under a fifth each.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

git ls-files -- ':!tests' ':!*.json' |
  grep -E '\.(cxx|h|js|mjs|html|cmake|in|sh)$|CMakeLists\.txt$' |
  while read -r file; do
    folder=${file%%/*}
    [ "$folder" = "$file" ] && folder=.
    printf '%s %s\n' "$folder" "$(wc -l <"$file")"
  done |
  awk '{ lines[$1] += $2; total += $2 }
    END { for (f in lines) printf "%-12s %6d lines  %5.1f%%\n", f, lines[f], 100 * lines[f] / total | "sort -k2 -n -r"
          close("sort -k2 -n -r")
          printf "%-12s %6d lines\n", "all", total }'

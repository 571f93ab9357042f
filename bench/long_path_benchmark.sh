#!/usr/bin/env bash
# long_path_benchmark.sh [BUILD_DIR]
# A recorded track of 100,000 keyframes (seconds and metres, closed at its
# closing row) through the commands, measured in one run: the reader and
# the trajectory (LongPathBenchmark, with a pose at 1,000 and 100,000
# keyframes), pelagrin-report with its plots, pelagrin-record to .glb, the
# frame pelagrin-swim draws on it against its frame on a path of 10
# keyframes (both recorded through pelagrin-record, which times the drawing
# apart from its own work), and pelagrin-swim --edit on 10,000 keyframes.
#
# BUILD_DIR is the release build (default build/release). It needs a
# display, a virtual one will do:
#   Xvfb :58 & DISPLAY=:58 bash bench/long_path_benchmark.sh
set -euo pipefail
build=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../build/release}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/timing.sh"
cd "$build/run"
# The drawing time of a frame, in ms, from the recorder's closing line.
drawing() {
  sed -n 's/.*ms: \([0-9.]*\) ms to draw as the program does.*/\1/p' "$scratch/stderr"
}

"$build/bench/LongPathBenchmark"

"$build/bench/LongPathBenchmark" --write "$scratch/track.csv" 100000
"$build/bench/LongPathBenchmark" --write "$scratch/small.csv" 10
"$build/bench/LongPathBenchmark" --write "$scratch/edit.csv" 10000

report=$(seconds ./pelagrin-report "$scratch/track.csv" "$scratch/report")
echo "pelagrin-report on 100,000 keyframes, with its plots: $report s (goal: under 15 s)"
glb=$(seconds ./pelagrin-record "$scratch/track.csv" "$scratch/track.glb")
echo "pelagrin-record to .glb on 100,000 keyframes: $glb s (goal: under 30 s);" \
  "$(sed -n 's/^pelagrin-record: wrote [^:]*: //p' "$scratch/stderr")"

# The same number of frames on both paths (the small path's 400).
seconds ./pelagrin-record "$scratch/small.csv" "$scratch/small.mp4" --frames 400 >/dev/null
small=$(drawing)
seconds ./pelagrin-record "$scratch/track.csv" "$scratch/track.mp4" --frames 400 >/dev/null
large=$(drawing)
awk -v s="$small" -v l="$large" 'BEGIN { printf "pelagrin-swim'"'"'s frame: %.2f ms on 10 keyframes, %.2f ms on 100,000: %.2fx (goal: within 1.2x)\n", s, l, l / s }'

set +e
./pelagrin-swim "$scratch/edit.csv" --edit 2>"$scratch/stderr"
status=$?
set -e
echo "pelagrin-swim --edit on 10,000 keyframes: status $status: $(cat "$scratch/stderr")"

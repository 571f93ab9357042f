#!/usr/bin/env bash
# display_stress.sh [--runs N] [--plain]
# The programs and tools back to back on X servers that reset when their
# last client leaves, as a user's do, in the current directory (the run
# directory): moorwhisk through its ten cycles (closed with VTK's exit key
# once it waits for the user), `pelagrin-record moorwhisk out.glb`,
# `pelagrin-record moorwhisk out.mp4` and `pelagrin-report FILE OUTDIR`,
# each run under its own `xvfb-run -a` (with --plain: all of them on one
# plain Xvfb of the script's own). Every run must end with status 0, write
# its output and leave nothing partial beside it. Runs each tool N times
# (default: a few each, so that the test takes about a minute), and prints
# the runs, the failures and the time of each tool (with progress every ten
# runs on a long run).
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../cases.sh"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
runs=""
plain=false
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --plain) plain=true; shift ;;
    *) echo "usage: display_stress.sh [--runs N] [--plain]" >&2; exit 2 ;;
  esac
done

scratch=$(mktemp -d)
on_exit "rm -rf '$scratch'"
out="$scratch/out"
log="$scratch/log"
path="$ROOT/examples/paths/trefoil.csv"
if $plain; then
  start_xvfb
  echo "on the plain Xvfb $DISPLAY"
fi

# on_display COMMAND...: runs COMMAND on a display that resets: a new
# xvfb-run's, or the script's own.
on_display() {
  if $plain; then
    "$@"
  else
    xvfb-run -a "$@"
  fi
}

# stress NAME RUNS OUTPUT COMMAND...: runs COMMAND RUNS times into an empty
# folder $out, each time expecting status 0, OUTPUT (a name in $out, or -
# for none) written, and nothing else left in $out.
stress() {
  local name=$1 count=$2 output=$3 failed=0 started status left k
  shift 3
  started=$(date +%s.%N)
  for ((k = 1; k <= count; ++k)); do
    rm -rf "$out" && mkdir -p "$out"
    on_display "$@" >"$log" 2>&1
    status=$?
    left=$(cd "$out" && ls -A | tr '\n' ' ')
    if [ "$status" -ne 0 ] || { [ "$output" != - ] && [ "$left" != "$output " ]; } ||
      { [ "$output" = - ] && [ -n "$left" ]; }; then
      failed=$((failed + 1))
      fail "$name, run $k: status $status, left '$left'; its last lines:"
      tail -n 5 "$log"
    fi
    # Progress on a long run by hand.
    [ $((k % 10)) -eq 0 ] && [ "$count" -ge 20 ] && echo "  $name: $k of $count runs, $failed failed"
  done
  printf '%s: %d runs, %d failed, %.1f s\n' "$name" "$count" "$failed" \
    "$(echo "$(date +%s.%N) - $started" | bc)"
}

stress moorwhisk "${runs:-4}" - bash "$here/close_when_waiting.sh" ./moorwhisk \
  "$(frames_per_cycle moorwhisk)"
stress "pelagrin-record moorwhisk out.glb" "${runs:-6}" out.glb \
  ./pelagrin-record moorwhisk "$out/out.glb"
stress "pelagrin-record moorwhisk out.mp4" "${runs:-8}" out.mp4 \
  ./pelagrin-record moorwhisk "$out/out.mp4"
stress "pelagrin-report trefoil.csv report" "${runs:-10}" report \
  ./pelagrin-report "$path" "$out/report"
end_cases

#!/usr/bin/env bash
# display_lost.sh
# The X server killed in the middle of a run, in the current directory (the
# run directory): a program while it animates, the report while it draws
# into a folder that holds an older report, the recorder while it encodes a
# video over an older file and while it writes PNG frames. Each must end
# with status 1 and one line that names it and says that the display went
# away, leave no core file, remove what it had not finished and leave the
# older files as they were.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../cases.sh"

scratch=$(mktemp -d)
on_exit "rm -rf '$scratch'"
out="$scratch/out"
stderr="$scratch/stderr"
marker="$scratch/marker"
# A crash would leave its core file in the working directory.
ulimit -c unlimited

# lose_display_when WAIT NAME COMMAND...: starts COMMAND on a display of its
# own, runs WAIT (a shell condition, polled) until it holds, then kills the
# display's server while COMMAND stops for a moment (so that it cannot
# finish in between), and checks how COMMAND ends.
lose_display_when() {
  local wait=$1 name=$2 pid status k lines
  shift 2
  start_xvfb
  touch "$marker"
  setpriv --pdeathsig TERM -- "$@" >/dev/null 2>"$stderr" &
  pid=$!
  for ((k = 0; k < 2000; ++k)); do
    eval "$wait" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.005
  done
  kill -STOP "$pid" 2>/dev/null
  kill -KILL "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null
  kill -CONT "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  lines=$(wc -l <"$stderr")
  [ "$status" -eq 1 ] || fail "$name: status $status, not 1"
  [ "$lines" -eq 1 ] || fail "$name: $lines lines on standard error, not one"
  grep -q "^$name: the X display ':[0-9]*' went away" "$stderr" ||
    fail "$name: the line does not say that the display went away"
  [ -n "$(find . -maxdepth 1 -name 'core*' -newer "$marker")" ] && fail "$name: a core file was left"
  [ "$status" -eq 1 ] && [ "$lines" -eq 1 ] || cat "$stderr"
}

# Nothing under the output folder but what is listed.
expect_only() {
  local listed
  listed=$(cd "$out" && ls -A | paste -sd ' ')
  [ "$listed" = "$*" ] || fail "$case: the folder holds '$listed', not '$*'"
}

# partial FOLDER NAME [FIND TESTS...]: whether a temporary .NAME (a pattern,
# which may go on into the temporary folder's files) is under FOLDER.
partial() {
  local folder=$1 name=$2
  shift 2
  [ -n "$(find "$folder" -path "*/.$name" "$@" 2>/dev/null | head -n 1)" ]
}

# has_socket PID: whether the process holds a connection.
has_socket() { ls -l "/proc/$1/fd" 2>/dev/null | grep -q 'socket:'; }

# Lays out the output folder: empty, or with the files named, each holding
# its own name.
fresh_out() {
  rm -rf "$out" && mkdir -p "$out"
  local file
  for file in "$@"; do
    mkdir -p "$(dirname "$out/$file")"
    echo "$file" >"$out/$file"
  done
}

# Whether each file holds its own name still.
expect_untouched() {
  local file
  for file in "$@"; do
    [ "$(cat "$out/$file" 2>/dev/null)" = "$file" ] || fail "$case: $file was changed"
  done
}

echo "== a program while it animates"
case=pelagrin-eight
fresh_out
lose_display_when 'has_socket $pid && sleep 1' pelagrin-eight ./pelagrin-eight

echo "== the report while it draws, into a folder with an older report"
case=pelagrin-report
fresh_out report/index.html report/report.json
lose_display_when 'partial "$out" "pelagrin-report-$pid-*.partial"' pelagrin-report \
  ./pelagrin-report "$ROOT/examples/paths/trefoil.csv" "$out/report" --even-speed "$out/even.csv"
expect_only report
expect_untouched report/index.html report/report.json
[ "$(cd "$out/report" && ls -A | paste -sd ' ')" = "index.html report.json" ] ||
  fail "$case: the report's folder holds $(ls -A "$out/report")"

echo "== the recorder while it encodes a video over an older one"
case=pelagrin-record
fresh_out fish.mp4
lose_display_when 'partial "$out" "pelagrin-record-$pid-*.partial" -size +0' pelagrin-record \
  ./pelagrin-record pelagrin-eight "$out/fish.mp4" --cycles 10
expect_only fish.mp4
expect_untouched fish.mp4

echo "== the recorder while it writes PNG frames"
fresh_out
lose_display_when 'partial "$out" "pelagrin-record-$pid-*.partial/frame-0002.png"' \
  pelagrin-record ./pelagrin-record pelagrin-eight "$out/frame-%04d.png" --cycles 10
expect_only
end_cases

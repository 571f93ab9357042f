#!/usr/bin/env bash
# close_when_waiting.sh PROGRAM FRAMES_PER_CYCLE
# Runs PROGRAM (a path) on the X display in DISPLAY as that display's first
# client, waits until it has animated and waits for the user (its window's
# title the last frame's number, the program quiet), then presses VTK's exit
# key in its window as a user would. Exits with the program's status. Unlike
# scripts/drive.sh, it connects nothing to the display before the program
# has its own connection, so the program starts on a display that resets
# when its last client leaves, as a user's does.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
program=$1
last_title=$(printf '%04d' $(($2 - 1)))

tied "$program"
pid=$TIED_PID
# The program's connection keeps the display from resetting under the
# clients below, which come and go.
if holds_connection "$pid"; then
  window=$(timeout 60 xdotool search --sync --name '^[0-9]+$' 2>/dev/null | head -n 1)
  previous=""
  quiet=0
  while [ -n "$window" ] && kill -0 "$pid" 2>/dev/null; do
    sleep 0.25
    # The title, and the program's state and processor time.
    now="$(xdotool getwindowname "$window" 2>/dev/null) $(awk '{print $3 ($14 + $15)}' \
      "/proc/$pid/stat" 2>/dev/null)"
    case "$now" in
      "$last_title S"*) [ "$now" = "$previous" ] && quiet=$((quiet + 1)) || quiet=0 ;;
      *) quiet=0 ;;
    esac
    previous=$now
    if [ "$quiet" -ge 3 ]; then
      xdotool key --window "$window" e 2>/dev/null
      break
    fi
  done
fi
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill "$pid" 2>/dev/null
wait "$pid"

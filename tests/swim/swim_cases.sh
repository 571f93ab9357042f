#!/usr/bin/env bash
# swim_cases.sh
# The real pelagrin-swim, run in the current directory (the run directory):
# a table of wrong command lines and unusable keyframe files, run without a
# display, each with status 2 and its one line on standard error before any
# window could open; a usable file without a display, which says so in one
# line with status 1; then one real run of a small path for one cycle on a
# virtual display of its own, closed with VTK's exit key at the
# interaction phase; and the editor on the trefoil, played with X's keys:
# Tab, ten Right, Ctrl+S and e, its saved file checked.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../cases.sh"

scratch=$(mktemp -d)
on_exit "rm -rf '$scratch'"
setpriv=$(command -v setpriv)

# swim ARGS...: runs pelagrin-swim without a display, keeping its standard
# output, standard error and status.
swim() {
  env -u DISPLAY "$setpriv" --pdeathsig TERM -- timeout 60 ./pelagrin-swim "$@" \
    >"$scratch/stdout" 2>"$scratch/stderr"
  status=$?
}

echo "== --help"
swim --help
[ "$status" -eq 0 ] && grep -q '^usage: pelagrin-swim KEYFRAMES.csv' "$scratch/stdout" ||
  fail "--help: status $status, '$(head -n 1 "$scratch/stdout")'"

echo "== wrong commands and unusable files: status 2, one line, no window"
printf 'time,x,y\n0,0,0\n' >"$scratch/header.csv"
printf '# a comment\ntime,x,y,z\n0,0,0,0\n1,1,0\n' >"$scratch/fields.csv"
printf 'time,x,y,z\n0,0,0,0\n1,1,0,0\n2,0,1,0\n' >"$scratch/good.csv"
printf '# path: round\ntime,x,y,z\n0,0,0,0\n1,1,0,0\n' >"$scratch/round.csv"
# A circle of 1,001 keyframes, the last its closing row: more than --edit
# takes.
awk 'BEGIN { print "time,x,y,z"; for (i = 0; i <= 1000; i++)
  printf "%d,%.3f,%.3f,0\n", i, 3 * cos(i * 6.283185307 / 1000), 3 * sin(i * 6.283185307 / 1000) }' \
  >"$scratch/long.csv"
while IFS='|' read -r name message args; do
  eval "set -- $args"
  swim "$@"
  [ "$status" -eq 2 ] || fail "$name: status $status, not 2"
  [ "$(wc -l <"$scratch/stderr")" -eq 1 ] && grep -qx -- "$message" "$scratch/stderr" ||
    fail "$name: standard error is '$(cat "$scratch/stderr")'"
done <<EOF_CASES
no file|pelagrin-swim: it takes one keyframe file (pelagrin-swim --help tells more)|
two files|pelagrin-swim: it takes one keyframe file .*|"$scratch/good.csv" "$scratch/good.csv"
unknown option|pelagrin-swim: unknown option '--fast'|"$scratch/good.csv" --fast
no cycles|pelagrin-swim: --cycles needs a whole number from 1 to 1000|"$scratch/good.csv" --cycles
zero cycles|pelagrin-swim: --cycles needs a whole number from 1 to 1000, not '0'|"$scratch/good.csv" --cycles 0
too many cycles|pelagrin-swim: --cycles needs a whole number from 1 to 1000, not '1001'|"$scratch/good.csv" --cycles 1001
missing file|$scratch/none.csv: cannot be read: No such file or directory|"$scratch/none.csv"
unknown header|$scratch/header.csv:1: unknown header 'time,x,y': .*|"$scratch/header.csv"
wrong field count|$scratch/fields.csv:4: 3 fields where the header has 4|"$scratch/fields.csv" --no-path
editing a file refused|$scratch/fields.csv:4: 3 fields where the header has 4|"$scratch/fields.csv" --edit
save-as without edit|pelagrin-swim: --save-as saves what --edit changes: give it with --edit|"$scratch/good.csv" --save-as "$scratch/out.csv"
save-as without a name|pelagrin-swim: --save-as needs a file name|"$scratch/good.csv" --edit --save-as
editing without markers|pelagrin-swim: --edit shapes the path by its markers: leave out --no-path|"$scratch/good.csv" --edit --no-path
editing for cycles|pelagrin-swim: --edit swims the path without end: leave out --cycles|"$scratch/good.csv" --edit --cycles 2
one frame a cycle|pelagrin-swim: --frames needs a whole number from 2 to 100000, not '1'|"$scratch/good.csv" --frames 1
too many frames|pelagrin-swim: --frames needs a whole number from 2 to 100000, not '100001'|"$scratch/good.csv" --frames 100001
a path line with another word|$scratch/round.csv:1: '# path:' takes 'open' or 'closed', not 'round'|"$scratch/round.csv"
editing a long file|pelagrin-swim: $scratch/long.csv has 1001 keyframes; --edit takes files of up to 1000 .*|"$scratch/long.csv" --edit
save-as in a missing folder|pelagrin-swim: --save-as: the folder '$scratch/no' of '$scratch/no/out.csv' does not exist|"$scratch/good.csv" --edit --save-as "$scratch/no/out.csv"
save-as in a file|pelagrin-swim: --save-as: the folder '$scratch/good.csv' of '$scratch/good.csv/out.csv' does not exist|"$scratch/good.csv" --edit --save-as "$scratch/good.csv/out.csv"
save-as naming a folder|pelagrin-swim: --save-as: '$scratch' is a folder, not a file name|"$scratch/good.csv" --edit --save-as "$scratch"
EOF_CASES
# A folder that exists but cannot be written, as a user who does not own
# it, running a copy of pelagrin-swim, and of the motion library it loads,
# that user can reach.
mkdir -p "$scratch/public" "$scratch/locked"
cp ./pelagrin-swim "$(ldd ./pelagrin-swim | awk '/libPelagrinMotion/ { print $3 }')" \
  "$scratch/good.csv" "$scratch/public/"
chmod 755 "$scratch" "$scratch/public" "$scratch/locked"
chmod 644 "$scratch/public/good.csv"
env -u DISPLAY setpriv --reuid 65534 --regid 65534 --clear-groups -- \
  env LD_LIBRARY_PATH="$scratch/public" "$scratch/public/pelagrin-swim" "$scratch/public/good.csv" \
  --edit --save-as "$scratch/locked/out.csv" >/dev/null 2>"$scratch/stderr"
status=$?
[ "$status" -eq 2 ] && [ "$(cat "$scratch/stderr")" = "pelagrin-swim: --save-as: the folder '$scratch/locked' of '$scratch/locked/out.csv' cannot be written" ] ||
  fail "save-as in an unwritable folder: status $status, '$(cat "$scratch/stderr")'"

echo "== a usable file without a display: status 1, one line that says what to do"
printf 'time,x,y,z,angle,ax,ay,az\n0,0,0,0,0,0,0,1\n1,4,0,0,0,0,0,1\n' >"$scratch/still.csv"
swim "$scratch/still.csv"
[ "$status" -eq 1 ] || fail "no display: status $status, not 1"
[ "$(wc -l <"$scratch/stderr")" -eq 1 ] &&
  grep -q "^pelagrin-swim: there is no X display to open the window on (DISPLAY is not set); run it on a desktop, or on a virtual display: xvfb-run -a pelagrin-swim$" "$scratch/stderr" ||
  fail "no display: standard error is '$(cat "$scratch/stderr")'"

echo "== one cycle of a small path, closed at the interaction phase"
# Positions only, starting at time 5: the heading turns once round the
# triangle, so the path is swum twice, six keyframes of 40 frames a cycle.
printf 'time,x,y,z\n5,0,0,0\n6,3,0,0\n7,0,3,0\n' >"$scratch/triangle.csv"
frames=240
start_xvfb
DRIVE_CYCLES=1 DRIVE_TITLES="$scratch/titles" "$setpriv" --pdeathsig TERM -- \
  "$ROOT/scripts/drive.sh" ./pelagrin-swim "$scratch/swim.png" "$frames" \
  "$scratch/triangle.csv" --cycles 1 2>"$scratch/stderr" | tee "$scratch/drive"
status=${PIPESTATUS[0]}
cat "$scratch/stderr"
grep -q '^screenshot: ' "$scratch/drive" || fail "no interaction phase reached"
grep -qx "window title: $(printf '%04d' $((frames - 1)))" "$scratch/drive" ||
  fail "the last frame's title is not that of frame $((frames - 1))"
[ "$(grep -cE '^[0-9]{4}$' "$scratch/titles")" -eq "$frames" ] ||
  fail "the window showed $(grep -cE '^[0-9]{4}$' "$scratch/titles") frame titles, not $frames"
grep -q "triangle.csv: the fish's heading turns 1 time around the closed path" "$scratch/stderr" ||
  fail "no note that the path is swum twice"
[ "$(identify -format '%w x %h' "$scratch/swim.png" 2>/dev/null)" = "640 x 480" ] ||
  fail "the window is not 640 x 480"
[ "$status" -eq 0 ] || fail "exit status $status"

echo "== the editor: Tab, ten Right, Ctrl+S and e on the trefoil"
trefoil=$ROOT/examples/paths/trefoil.csv
saved=$scratch/t.csv
tied ./pelagrin-swim "$trefoil" --edit --save-as "$saved" >"$scratch/edit.out" 2>"$scratch/edit.err"
editor=$TIED_PID
# A frame number in the title: the event loop runs and takes keys.
window=$(timeout 60 xdotool search --sync --name '^[0-9]+$' 2>/dev/null | head -n 1)
if [ -z "$window" ]; then
  fail "the editor's window showed no frame"
else
  xdotool key --window "$window" Tab Right Right Right Right Right Right Right Right Right Right \
    ctrl+s 2>/dev/null
  for _ in $(seq 600); do
    [ -s "$saved" ] && break
    sleep 0.1
  done
  xdotool key --window "$window" e 2>/dev/null
fi
for _ in $(seq 600); do
  kill -0 "$editor" 2>/dev/null || break
  sleep 0.1
done
wait "$editor"
status=$?
cat "$scratch/edit.err"
[ "$status" -eq 0 ] || fail "the editor's exit status is $status"
grep -qx "wrote $saved: 15 keyframes" "$scratch/edit.out" ||
  fail "the editor said '$(cat "$scratch/edit.out")'"
# Only the first keyframe's row changed, its time kept, every other line
# (the comments among them) as it was.
diff <(sed 5d "$trefoil") <(sed 5d "$saved") >/dev/null || fail "lines besides the first row changed"
# Ten steps of 1% of the trefoil's size (8 across) along the camera's right,
# from the programs' fixed view (programs/FishSceneSettings.h).
python3 - "$(sed -n 5p "$trefoil")" "$(sed -n 5p "$saved")" <<'EOF_PY' || fail "the first keyframe did not move 0.8 to the right: '$(sed -n 5p "$saved")'"
import math, sys
before, after = ([float(v) for v in row.split(",")] for row in sys.argv[1:3])
position, focal, up = (9.07778, -7.80113, 2.72241), (0, 0, -0.00685628), (-0.197218, 0.111275, 0.974024)
norm = lambda v: [x / math.sqrt(sum(y * y for y in v)) for x in v]
forward = norm([f - p for f, p in zip(focal, position)])
up = norm([u - sum(a * b for a, b in zip(up, forward)) * f for u, f in zip(up, forward)])
right = [forward[1] * up[2] - forward[2] * up[1], forward[2] * up[0] - forward[0] * up[2],
         forward[0] * up[1] - forward[1] * up[0]]
moved = [a - b for a, b in zip(after[1:], before[1:])]
sys.exit(0 if after[0] == before[0] and all(abs(m - 0.8 * r) < 1e-3 for m, r in zip(moved, right)) else 1)
EOF_PY
# The saved file reads back: without a display that is status 1, not 2.
swim "$saved"
[ "$status" -eq 1 ] || fail "the saved file: status $status, '$(cat "$scratch/stderr")'"

end_cases

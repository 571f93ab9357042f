#!/usr/bin/env bash
# track_cases.sh
# The real pelagrin-track, run in the current directory (the run
# directory): --help; a table of refusals, each with status 2, one line on
# standard error and nothing written; the example GPX and IGC tracks fitted,
# their summaries and files read back; an output replaced whole.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../cases.sh"

scratch=$(mktemp -d)
on_exit "chmod -R u+w '$scratch'; rm -rf '$scratch'"
examples="$ROOT/examples/tracks"

track() {
  timeout 120 ./pelagrin-track "$@" >"$scratch/stdout" 2>"$scratch/stderr"
  status=$?
}

echo "== --help"
track --help
[ "$status" -eq 0 ] && grep -q '^usage: pelagrin-track TRACK OUT.csv' "$scratch/stdout" ||
  fail "--help: status $status"

echo "== refusals: status 2, one line, nothing written"
mkdir -p "$scratch/area" "$scratch/locked"
printf 't,x,y\n0,0,0\n1,0,0\n2,1,1\n' >"$scratch/still.csv"
printf 'time,lat,lon\n0,91,0\n1,0,0\n' >"$scratch/pole.csv"
head -c 3000 /dev/urandom >"$scratch/junk.igc"
printf '<gpx version="1.1"></gpx>\n' >"$scratch/empty.gpx"
chmod a-w "$scratch/locked"
# The track under a second name in the output folder, and a FIFO there:
# both must still be there, unchanged, after every refusal.
cp "$examples/harbour-tour.gpx" "$scratch/kept.gpx"
ln "$scratch/kept.gpx" "$scratch/area/link.csv"
mkfifo "$scratch/area/fifo"
out="$scratch/area/out.csv"
good="$examples/harbour-tour.gpx"
while IFS='|' read -r name message args; do
  eval "set -- $args"
  track "$@"
  [ "$status" -eq 2 ] || fail "$name: status $status, not 2"
  [ "$(wc -l <"$scratch/stderr")" -eq 1 ] && grep -qx -- "$message" "$scratch/stderr" ||
    fail "$name: standard error is '$(cat "$scratch/stderr")'"
  [ "$(find "$scratch/area" "$scratch/locked" -mindepth 1 | sort | tr '\n' ' ')" = \
    "$scratch/area/fifo $scratch/area/link.csv " ] && [ -p "$scratch/area/fifo" ] &&
    cmp -s "$scratch/area/link.csv" "$examples/harbour-tour.gpx" || fail "$name: something was written"
done <<EOF_CASES
no output|pelagrin-track: it takes a track file and an output file (--help tells more)|"$good"
unknown option|pelagrin-track: unknown option '--size'|"$good" "$out" --size 3
bad tolerance|pelagrin-track: --tolerance needs a positive number, not '-1'|"$good" "$out" --tolerance -1
bad path|pelagrin-track: --path takes open, closed or auto, not 'round'|"$good" "$out" --path round
bad from|pelagrin-track: --from and --to take ISO 8601 (2024-05-01T09:30:00Z) or seconds after the first fix, not 'noon'|"$good" "$out" --from noon
one keyframe|pelagrin-track: --max-keyframes needs at least 2|"$good" "$out" --max-keyframes 1
missing track|$scratch/none.gpx: cannot be read: No such file or directory|"$scratch/none.gpx" "$out"
a directory|$scratch: is a folder, not a track file|"$scratch" "$out"
output a directory|pelagrin-track: the keyframe file '$scratch/area' exists and is a folder, which no file of the run may replace|"$good" "$scratch/area"
output folder missing|pelagrin-track: the folder '$scratch/no' of '$scratch/no/out.csv' does not exist|"$good" "$scratch/no/out.csv"
output the track|pelagrin-track: the keyframe file '$scratch/area/link.csv' would write over the track '$scratch/kept.gpx'|"$scratch/kept.gpx" "$scratch/area/link.csv"
output a FIFO|pelagrin-track: the keyframe file '$scratch/area/fifo' exists and is a FIFO, which no file of the run may replace|"$good" "$scratch/area/fifo"
output a device|pelagrin-track: the keyframe file '/dev/null' exists and is a device, which no file of the run may replace|"$good" /dev/null
track a FIFO|$scratch/area/fifo: is a FIFO, not a track file|"$scratch/area/fifo" "$out"
track a device|/dev/zero: is a device, not a track file|/dev/zero "$out"
name with a newline|pelagrin-track: the folder '$scratch/no\\\\nway' of '$scratch/no\\\\nway/out.csv' does not exist|"$good" "$scratch/no"$'\n'"way/out.csv"
never moves|$scratch/still.csv: the track never moves: all 3 fixes lie within 0.707 m of one place, inside the tolerance of 5 m|"$scratch/still.csv" "$out"
latitude|$scratch/pole.csv:2: latitude 91 is beyond +-90|"$scratch/pole.csv" "$out"
binary junk|$scratch/junk.igc:.*|"$scratch/junk.igc" "$out"
no track points|$scratch/empty.gpx: a GPX without track points (trk/trkseg/trkpt)|"$scratch/empty.gpx" "$out"
segment past the end|$good: --segment 9, but the file has 1 track segment|"$good" "$out" --segment 9
EOF_CASES
# A folder without write permission stops all but root.
if [ "$(id -u)" -ne 0 ]; then
  track "$good" "$scratch/locked/out.csv"
  [ "$status" -eq 2 ] && grep -qx -- "pelagrin-track: the folder '$scratch/locked' of '$scratch/locked/out.csv' cannot be written" "$scratch/stderr" ||
    fail "locked folder: status $status, '$(cat "$scratch/stderr")'"
fi

echo "== the examples fitted, their summaries and files"
rm -f "$scratch/area/fifo" "$scratch/area/link.csv"
for example in harbour-tour.gpx ridge-flight.igc; do
  track "$examples/$example" "$scratch/area/$example.csv"
  [ "$status" -eq 0 ] || fail "$example: status $status: $(cat "$scratch/stderr")"
  [ "$(wc -l <"$scratch/stdout")" -eq 3 ] || fail "$example: summary '$(cat "$scratch/stdout")'"
  grep -q "^$examples/$example: .* fixes read, " "$scratch/stdout" || fail "$example: summary"
  grep -q ' within 5.0 m: error at the fixes max [0-4]\.[0-9]* m (line [0-9]*), rms ' \
    "$scratch/stdout" || fail "$example: no error within 5 m in '$(cat "$scratch/stdout")'"
  grep -qx 'time,x,y,z' "$scratch/area/$example.csv" || fail "$example: no header"
  grep -q '^# path: \(open\|closed\)$' "$scratch/area/$example.csv" || fail "$example: no path line"
done
grep -q '^# path: closed$' "$scratch/area/harbour-tour.gpx.csv" || fail "the tour is not closed"
grep -q '^# path: open$' "$scratch/area/ridge-flight.igc.csv" || fail "the flight is not open"

echo "== an output replaced whole, with the usual permissions"
track "$examples/ridge-flight.igc" "$scratch/area/harbour-tour.gpx.csv" --max-keyframes 40
[ "$status" -eq 0 ] || fail "replace: status $status"
[ "$(grep -c '^[0-9-]' "$scratch/area/harbour-tour.gpx.csv")" -eq 40 ] || fail "not 40 keyframes"
[ "$(ls -A "$scratch/area" | wc -l)" -eq 2 ] || fail "left behind: $(ls -A "$scratch/area")"
umask 022
track "$examples/ridge-flight.igc" "$scratch/area/harbour-tour.gpx.csv" --max-keyframes 40
[ "$(stat -c %a "$scratch/area/harbour-tour.gpx.csv")" = 644 ] ||
  fail "permissions $(stat -c %a "$scratch/area/harbour-tour.gpx.csv"), not 644"

end_cases

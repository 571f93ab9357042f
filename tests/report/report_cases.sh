#!/usr/bin/env bash
# report_cases.sh
# The real pelagrin-report, run in the current directory (the run
# directory): a table of refusals, without a display, each with status 2,
# one line on standard error (pelagrin-swim's own for a keyframe file it
# refuses) and nothing written; a usable request without a display, status
# 1; then, on a virtual display of its own, the report of the trefoil
# example (its JSON read back, its page, its pictures and its summary), an
# even-speed retiming read and reported again, and a report written into a
# folder that already holds files.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../cases.sh"

# No display until the script starts its own.
unset DISPLAY
scratch=$(mktemp -d)
on_exit "chmod -R u+w '$scratch'; rm -rf '$scratch'"
setpriv=$(command -v setpriv)
python=/usr/bin/python3
trefoil="$ROOT/examples/paths/trefoil.csv"

# report ARGS...: runs pelagrin-report, keeping its outputs and status.
report() {
  "$setpriv" --pdeathsig TERM -- timeout 120 ./pelagrin-report "$@" \
    >"$scratch/stdout" 2>"$scratch/stderr"
  status=$?
}

# Nothing in the scratch folder's output area but what is listed.
expect_only() {
  local listed
  listed=$(cd "$scratch/area" && echo $(ls -A))
  [ "$listed" = "$*" ] || fail "the folder holds '$listed', not '$*'"
}

echo "== --help"
report --help
[ "$status" -eq 0 ] && grep -q '^usage: pelagrin-report KEYFRAMES.csv OUTDIR' "$scratch/stdout" ||
  fail "--help: status $status, '$(head -n 1 "$scratch/stdout")'"

echo "== refusals: status 2, one line, nothing written, before any display is asked for"
mkdir -p "$scratch/area/kept"
: >"$scratch/area/a-file"
printf 'time,x,y\n0,0,0\n' >"$scratch/header.csv"
printf 'time,x,y,z\n0,0,0,0\n1,abc,0,0\n' >"$scratch/bad.csv"
# Three keyframes at one place: the fish stands still, no even speed.
printf 'time,x,y,z\n0,0,0,0\n1,4,0,0\n2,4,0,0\n3,4,0,0\n4,0,4,0\n' >"$scratch/still.csv"
# A square: swum twice, with a note, which a refusal of the folder comes
# before.
printf 'time,x,y,z\n0,0,0,0\n1,4,0,0\n2,4,4,0\n3,0,4,0\n' >"$scratch/square.csv"
area="$scratch/area"
while IFS='|' read -r name message args; do
  eval "set -- $args"
  report "$@"
  [ "$status" -eq 2 ] || fail "$name: status $status, not 2"
  [ "$(wc -l <"$scratch/stderr")" -eq 1 ] && grep -qx -- "$message" "$scratch/stderr" ||
    fail "$name: standard error is '$(cat "$scratch/stderr")'"
  expect_only "a-file kept"
done <<EOF_CASES
no folder|pelagrin-report: it takes a keyframe file and an output folder .*|"$trefoil"
unknown option|pelagrin-report: unknown option '--fast'|"$trefoil" "$area/out" --fast
fish length not a number|pelagrin-report: --fish-length needs a positive number, not '-2'|"$trefoil" "$area/out" --fish-length -2
even speed without a file|pelagrin-report: --even-speed needs a file name|"$trefoil" "$area/out" --even-speed
missing file|$scratch/none.csv: cannot be read: No such file or directory|"$scratch/none.csv" "$area/out"
unknown header|$scratch/header.csv:1: unknown header 'time,x,y': .*|"$scratch/header.csv" "$area/out"
not a number|$scratch/bad.csv:3: 'abc' in field 2 (x) is not a number|"$scratch/bad.csv" "$area/out"
folder that is a file|pelagrin-report: '$area/a-file' exists and is not a folder|"$scratch/square.csv" "$area/a-file"
folder in no folder|pelagrin-report: cannot make the folder '$area/no/out': '$area/no' is no folder|"$trefoil" "$area/no/out"
retimed file in no folder|pelagrin-report: the folder '$area/no' of '$area/no/even.csv' does not exist|"$trefoil" "$area/out" --even-speed "$area/no/even.csv"
retimed file that is a folder|pelagrin-report: '$area/kept' is a folder, not a file name|"$trefoil" "$area/out" --even-speed "$area/kept"
path that cannot be evened out|pelagrin-report: $scratch/still.csv: the fish stands still, or nearly, from line 3 to line 4: .*|"$scratch/still.csv" "$area/out" --even-speed "$area/even.csv"
EOF_CASES
# pelagrin-swim refuses the same files with the same lines.
for file in header bad; do
  "$setpriv" --pdeathsig TERM -- ./pelagrin-swim "$scratch/$file.csv" 2>"$scratch/swim-stderr"
  report "$scratch/$file.csv" "$area/out"
  cmp -s "$scratch/swim-stderr" "$scratch/stderr" || fail "$file.csv: not pelagrin-swim's line"
done
# A folder that exists but cannot be written (as a user who does not own it,
# running a copy of the report, and of the motion library it loads, that
# user can reach).
mkdir -p "$scratch/public" "$area/locked"
cp ./pelagrin-report "$(ldd ./pelagrin-report | awk '/libPelagrinMotion/ { print $3 }')" \
  "$scratch/public/"
chmod 755 "$scratch" "$scratch/public" "$area"
cp "$trefoil" "$scratch/public/trefoil.csv"
chmod 644 "$scratch/public/trefoil.csv"
setpriv --reuid 65534 --regid 65534 --clear-groups -- env LD_LIBRARY_PATH="$scratch/public" "$scratch/public/pelagrin-report" \
  "$scratch/public/trefoil.csv" "$area/locked" >/dev/null 2>"$scratch/stderr"
status=$?
[ "$status" -eq 2 ] && grep -qx "pelagrin-report: the folder '$area/locked' cannot be written" \
  "$scratch/stderr" || fail "unwritable folder: status $status, '$(cat "$scratch/stderr")'"
rmdir "$area/locked"

echo "== a usable request without a display: status 1, one line"
report "$trefoil" "$area/out"
[ "$status" -eq 1 ] && [ "$(wc -l <"$scratch/stderr")" -eq 1 ] &&
  grep -q "^pelagrin-report: there is no X display to draw on (DISPLAY is not set)" \
    "$scratch/stderr" || fail "no display: status $status, '$(cat "$scratch/stderr")'"
expect_only "a-file kept"

start_xvfb
echo "== the trefoil's report"
report "$trefoil" "$area/out"
[ "$status" -eq 0 ] || fail "trefoil: status $status: $(cat "$scratch/stderr")"
expect_only "a-file kept out"
listed=$(ls "$area/out" | tr '\n' ' ')
[ "$listed" = "index.html path.png report.json speed.png speed.svg turning.png turning.svg " ] ||
  fail "the report holds '$listed'"
for picture in path speed turning; do
  identify -format '%w x %h\n' "$area/out/$picture.png" >>"$scratch/sizes" 2>&1
done
[ "$(tr '\n' ' ' <"$scratch/sizes")" = "1280 x 560 960 x 360 960 x 360 " ] ||
  fail "the pictures are $(tr '\n' ' ' <"$scratch/sizes")"
# Every picture the page shows is there, and the page names the warnings.
for source in $(grep -o 'src="[^"]*"' "$area/out/index.html" | cut -d'"' -f2); do
  [ -s "$area/out/$source" ] || fail "the page shows '$source', which is not written"
done
grep -q "<code>heading-lag</code>" "$area/out/index.html" || fail "the page shows no warning"
"$python" - "$area/out/report.json" "$scratch/stdout" "$trefoil" <<'EOF_PY' || fail "report.json"
import json, sys
report = json.load(open(sys.argv[1]))
summary = open(sys.argv[2]).read().splitlines()
assert list(report) == ["file", "period", "swum_twice", "fish_length", "segments", "warnings"], list(report)
assert report["file"] == sys.argv[3] and report["period"] == 15 and report["swum_twice"] is False
assert report["fish_length"] is None
segments = report["segments"]
# Fifteen keyframes on lines 5 to 19, the closing segment last.
assert [(s["from_line"], s["to_line"]) for s in segments] == \
    [(line, line + 1) for line in range(5, 19)] + [(19, 5)], segments
for s in segments:
    assert s["t1"] - s["t0"] == 1 and abs(s["mean_speed"] - s["length"]) < 1e-9
    assert s["max_speed"] >= s["mean_speed"] > 0 and s["max_turn_rate"] > 0
assert 40 < sum(s["length"] for s in segments) < 44
assert all(w["kind"] == "heading-lag" and len(w["lines"]) == 2 for w in report["warnings"])
assert len(summary) == len(segments) + len(report["warnings"]), len(summary)
assert summary[0].startswith("segment line 5 to line 6, t 0 to 1: length ")
assert summary[-1].startswith("warning: heading-lag (lines ")
EOF_PY

echo "== even speed: the retimed file read and reported again"
# Evenly timed keyframes unevenly spaced, the last two close together: the
# closing segment and the one before it jump in speed.
printf '# uneven\ntime,x,y,z,angle,ax,ay,az\n0,0,0,0,0,0,0,1\n1,6,0,0,0,0,0,1\n2,6,4,0,0,0,0,1\n3,5.5,4.2,0,0,0,0,1\n' \
  >"$scratch/uneven.csv"
report "$scratch/uneven.csv" "$area/uneven" --even-speed "$area/even.csv"
[ "$status" -eq 0 ] || fail "--even-speed: status $status: $(cat "$scratch/stderr")"
grep -q "^pelagrin-report: wrote $area/even.csv: every segment at a mean speed of " \
  "$scratch/stderr" || fail "--even-speed: no closing line"
grep -q '"speed-jump"' "$area/uneven/report.json" || fail "the uneven path shows no speed-jump"
report "$area/even.csv" "$area/even"
[ "$status" -eq 0 ] || fail "the retimed file: status $status: $(cat "$scratch/stderr")"
"$python" - "$area/even/report.json" "$scratch/uneven.csv" "$area/even.csv" <<'EOF_PY' ||
import json, sys
report = json.load(open(sys.argv[1]))
speeds = [s["mean_speed"] for s in report["segments"]]
assert max(speeds) / min(speeds) < 1.01, speeds
assert not [w for w in report["warnings"] if w["kind"] == "speed-jump"], report["warnings"]
assert report["segments"][-1]["t1"] - report["segments"][-1]["t0"] == 1
# Only the times changed.
rest = lambda name: [l.split(",", 1)[-1] for l in open(name).read().splitlines()]
assert rest(sys.argv[2]) == rest(sys.argv[3])
EOF_PY
  fail "the retimed file's report"

echo "== a recorded track of 5,000 keyframes in seconds and metres, closed at its closing row"
"$python" - "$scratch/track.csv" <<'EOF_PY'
import math, sys
with open(sys.argv[1], "w") as out:
    out.write("time,x,y,z\n")
    for i in range(4999):
        a = 2 * math.pi * i / 4999
        out.write("%d,%.2f,%.2f,-30\n" % (i, (3000 + 20 * math.sin(40 * a)) * math.cos(a), (3000 + 20 * math.sin(40 * a)) * math.sin(a)))
    out.write("4999,3000.00,0.00,-30\n")
EOF_PY
report "$scratch/track.csv" "$area/track"
[ "$status" -eq 0 ] || fail "the track: status $status: $(cat "$scratch/stderr")"
"$python" - "$area/track/report.json" <<'EOF_PY' ||
import json, sys
report = json.load(open(sys.argv[1]))
assert report["period"] == 4999, report["period"]
assert len(report["segments"]) == 4999, len(report["segments"])
assert report["segments"][-1]["t1"] - report["segments"][-1]["t0"] == 1
assert not report["warnings"], report["warnings"][:3]
EOF_PY
  fail "the track's report"

echo "== the segment table marks every warning's rows, each with its message"
# Own angles that turn the long way twice, with a fast closing segment.
printf 'time,x,y,z,angle,ax,ay,az\n0,0,0,0,0,0,0,1\n1,6,0,0,0,0,0,1\n2,6,4,0,1.5708,0,0,1\n3,5.5,4.2,0,5,0,0,1\n' \
  >"$scratch/hurried.csv"
report "$scratch/hurried.csv" "$area/hurried"
[ "$status" -eq 0 ] || fail "hurried.csv: status $status: $(cat "$scratch/stderr")"
"$python" - "$area/hurried/report.json" "$area/hurried/index.html" "$area/uneven/report.json" \
  "$area/uneven/index.html" <<'EOF_PY' || fail "the segment table"
import html, json, re, sys
kinds = set()
for report_name, page_name in zip(sys.argv[1::2], sys.argv[2::2]):
    report = json.load(open(report_name))
    page = open(page_name).read()
    rows = {}
    for row in re.findall(r"<tr( class=\"warned\")?><td>(\d+)</td><td>(\d+)</td>(.*?)</tr>", page):
        rows[(int(row[1]), int(row[2]))] = (row[0] != "", row[3])
    assert len(rows) == len(report["segments"]), (len(rows), page_name)
    marked = set()
    for warning in report["warnings"]:
        lines = warning["lines"]
        for pair in zip(lines, lines[1:]):
            warned, cells = rows[pair]
            entry = "<code>%s</code>: %s" % (warning["kind"], html.escape(warning["message"], False))
            assert warned and entry in cells, (pair, warning, cells)
            marked.add(pair)
        kinds.add(warning["kind"])
    # No row is marked without a warning.
    assert all(not warned for pair, (warned, _) in rows.items() if pair not in marked), rows
assert {"speed-jump", "long-way-turn", "heading-lag"} <= kinds, kinds
EOF_PY

echo "== a report into a folder that holds files already"
printf 'old' >"$area/out/report.json"
printf 'mine' >"$area/out/notes.txt"
report "$trefoil" "$area/out" --fish-length 2.5
[ "$status" -eq 0 ] || fail "existing folder: status $status: $(cat "$scratch/stderr")"
grep -q '"fish_length": 2.5' "$area/out/report.json" || fail "report.json was not replaced"
[ "$(cat "$area/out/notes.txt")" = "mine" ] || fail "a file of the folder's own was touched"
[ -z "$(ls -A "$area" "$area/out" | grep partial)" ] || fail "temporary files were left"

end_cases

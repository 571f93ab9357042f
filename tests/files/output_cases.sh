#!/usr/bin/env bash
# output_cases.sh
# Every output all or nothing, through the real pelagrin-report,
# pelagrin-record and pelagrin-swim, run in the current directory (the run
# directory). Each case checks the status, the one line on standard error
# and every file of its folder before and after (names, kinds, contents):
#   - refusals before anything is drawn (status 2, without a display): an
#     output that is an input or another output (by device and inode), a
#     folder, device or FIFO where an output goes, a dangling OUTDIR, a
#     .gltf's side files of no earlier export, a frames pattern that is not
#     one %d or %0Nd, a --fish-length beyond single precision, names too
#     long, and a keyframe file that is a FIFO, a device or a folder;
#   - on a virtual display: names of any bytes (not UTF-8, a newline)
#     written and shown on one line, in JSON, the page and glTF; names of
#     up to 255 bytes; temporaries that pass over links planted at their
#     names;
#   - a nearly full disk (a small tmpfs, or a file size limit where it
#     cannot be mounted): every video format fails with status 1 and
#     leaves the old file.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../cases.sh"

unset DISPLAY
scratch=$(mktemp -d)
on_exit "rm -rf '$scratch'"
area="$scratch/area"
mkdir -p "$area"
setpriv=$(command -v setpriv)
trefoil="$ROOT/examples/paths/trefoil.csv"

# A keyframe file the reader takes without a note.
cp "$trefoil" "$area/in.csv"
run=$PWD

# tool NAME ARGS...: runs ./NAME (bounded in time, so that a read that
# blocks fails the case), keeping its standard error and status.
tool() {
  local name=$1
  shift
  "$setpriv" --pdeathsig TERM -- timeout 120 "./$name" "$@" >"$scratch/stdout" 2>"$scratch/stderr"
  status=$?
}

# snapshot FOLDER: every file under it: kind, name, link and contents.
snapshot() {
  (cd "$1" && find . -printf '%y %p %l\n' | LC_ALL=C sort &&
    find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r md5sum)
}

# expect NAME STATUS LINE [FOLDER]: the status, standard error one line
# matching LINE (a grep pattern) besides the recorder's progress, and
# FOLDER (the area) as it was before.
expect() {
  [ "$status" -eq "$2" ] || fail "$1: status $status, not $2"
  grep -v ' frames/s, ' "$scratch/stderr" >"$scratch/said"
  [ "$(wc -l <"$scratch/said")" -eq 1 ] && grep -qx -- "$3" "$scratch/said" ||
    fail "$1: standard error is '$(cat "$scratch/stderr")'"
  snapshot "${4:-$area}" >"$scratch/after"
  cmp -s "$scratch/before" "$scratch/after" ||
    fail "$1: the files changed: $(diff "$scratch/before" "$scratch/after" | head -n 5)"
}

echo "== refusals: status 2, one line, nothing written, before a display is asked for"
mkdir -p "$area/out" "$area/o3/path.png" "$area/fr/f005.png" "$area/m.gltf" "$area/side"
cp "$trefoil" "$area/out/index.html"
: >"$area/fr/f010.png"
printf 'bin' >"$area/side/s.bin"
printf 'skin' >"$area/side/s-skin.png"
printf 'old' >"$area/even.csv"
ln -s "$area/in.csv" "$area/link.csv"
ln -s "$area/in.csv" "$area/link.glb"
ln -s "$area/nowhere" "$area/dangling"
mkfifo "$area/fifo.csv"
long=$(printf 'n%.0s' $(seq 250))
snapshot "$area" >"$scratch/before"
while IFS='|' read -r name status message command; do
  eval "set -- $command"
  tool "$@"
  expect "$name" "$status" "$message"
done <<EOF_CASES
retimed file over its input|2|pelagrin-report: the retimed file '$area/in.csv' would write over the keyframe file '$area/in.csv'|pelagrin-report "$area/in.csv" "$area/r" --even-speed "$area/in.csv"
retimed file over its input by another name|2|pelagrin-report: the retimed file '$area/link.csv' would write over the keyframe file '$area/./in.csv'|pelagrin-report "$area/./in.csv" "$area/r" --even-speed "$area/link.csv"
report over its input in OUTDIR|2|pelagrin-report: the report's file '$area/out/index.html' would write over the keyframe file '$area/out/index.html'|pelagrin-report "$area/out/index.html" "$area/out"
retimed file over a report file|2|pelagrin-report: the retimed file '$area/out/report.json' would write over the report's file '$area/out/report.json'|pelagrin-report "$area/in.csv" "$area/out" --even-speed "$area/out/report.json"
retimed file over a new OUTDIR|2|pelagrin-report: the retimed file '$area/new' would write over the output folder '$area/new'|pelagrin-report "$area/in.csv" "$area/new" --even-speed "$area/new"
report over a folder in OUTDIR|2|pelagrin-report: the report's file '$area/o3/path.png' exists and is a folder, which no file of the run may replace|pelagrin-report "$area/in.csv" "$area/o3" --even-speed "$area/even.csv"
dangling OUTDIR|2|pelagrin-report: the output folder '$area/dangling' is a link to nothing|pelagrin-report "$area/in.csv" "$area/dangling" --even-speed "$area/even.csv"
retimed file over a device|2|pelagrin-report: the retimed file '/dev/null' exists and is a device, which no file of the run may replace|pelagrin-report "$area/in.csv" "$area/r" --even-speed /dev/null
retimed file over a FIFO|2|pelagrin-report: the retimed file '$area/fifo.csv' exists and is a FIFO, which no file of the run may replace|pelagrin-report "$area/in.csv" "$area/r" --even-speed "$area/fifo.csv"
retimed name too long|2|pelagrin-report: the retimed file '$area/${long}nnnnn.csv' has a name of 259 bytes; the file system allows 255|pelagrin-report "$area/in.csv" "$area/r" --even-speed "$area/${long}nnnnn.csv"
report fish length too large|2|pelagrin-report: --fish-length 1e+39 is beyond what single precision holds of the fish's mesh: .*|pelagrin-report "$area/in.csv" "$area/r" --fish-length 1e39
report on a FIFO|2|$area/fifo.csv: is a FIFO, not a keyframe file|pelagrin-report "$area/fifo.csv" "$area/r"
report on a device|2|/dev/zero: is a device, not a keyframe file|pelagrin-report /dev/zero "$area/r"
swim on a FIFO|2|$area/fifo.csv: is a FIFO, not a keyframe file|pelagrin-swim "$area/fifo.csv"
editor on a FIFO|2|$area/fifo.csv: is a FIFO, not a keyframe file|pelagrin-swim --edit "$area/fifo.csv"
swim on a folder|2|$area/out: is a folder, not a keyframe file|pelagrin-swim "$area/out"
swim fish length too large|2|pelagrin-swim: --fish-length 1e+308 is beyond .*|pelagrin-swim "$area/in.csv" --fish-length 1e308
record on a FIFO|2|$area/fifo.csv: is a FIFO, not a keyframe file|pelagrin-record "$area/fifo.csv" "$area/a.mp4"
record over its input|2|pelagrin-record: the output '$area/link.glb' would write over the keyframe file '$area/in.csv'|pelagrin-record "$area/in.csv" "$area/link.glb"
record fish length too large|2|pelagrin-record: --fish-length 1e+39 is beyond .*|pelagrin-record "$area/in.csv" "$area/a.glb" --fish-length 1e39
gltf over a folder|2|pelagrin-record: the output '$area/m.gltf' exists and is a folder, which no file of the run may replace|pelagrin-record moorwhisk "$area/m.gltf"
gltf over side files of no export|2|pelagrin-record: '$area/side/s.gltf' would write its side files over '$area/side/s.bin', '$area/side/s-skin.png', which belong to no earlier export of it (there is no such .gltf)|pelagrin-record moorwhisk "$area/side/s.gltf"
gltf skin name too long|2|pelagrin-record: the glTF's skin '$area/${long:0:249}-skin.jpg' has a name of 258 bytes; the file system allows 255|pelagrin-record moorwhisk "$area/${long:0:249}.gltf"
frames over a folder|2|pelagrin-record: the frame '$area/fr/f005.png' exists and is a folder, which no file of the run may replace|pelagrin-record moorwhisk "$area/fr/f%03d.png"
frames pattern too wide|2|pelagrin-record: '$area/f%999999999d.png' needs one frame number in its name, .*|pelagrin-record moorwhisk "$area/f%999999999d.png"
frames pattern of spaces|2|pelagrin-record: '$area/f%4d.png' needs one frame number in its name, .*|pelagrin-record moorwhisk "$area/f%4d.png"
frames pattern of two numbers|2|pelagrin-record: '$area/f%02d-%02d.png' needs one frame number in its name, .*|pelagrin-record moorwhisk "$area/f%02d-%02d.png"
frame names too long|2|pelagrin-record: the frame '$area/${long:0:243}000000021.png' has a name of 256 bytes; .*|pelagrin-record moorwhisk "$area/${long:0:243}%09d.png"
record over the viewer|2|pelagrin-record: the output '$run/pelagrin-viewer.html' would write over the web page's viewer '$run/pelagrin-viewer.html'|pelagrin-record moorwhisk "$run/pelagrin-viewer.html"
EOF_CASES

start_xvfb
echo "== names of any bytes: written whole, and every line one"
odd=$(printf 'caf\xe9\x1b')
odd="$odd"$'\n'"x"
shown='caf\\xE9\\x1B\\nx'
cp "$area/in.csv" "$area/$odd.csv"
tool pelagrin-report "$area/$odd.csv" "$area/$odd" --even-speed "$area/$odd-even.csv"
[ "$status" -eq 0 ] || fail "odd name, report: status $status: $(cat "$scratch/stderr")"
[ "$(grep -c "^pelagrin-report: wrote $area/$shown" "$scratch/stderr")" -eq 2 ] &&
  ! grep -qa $'\xe9' "$scratch/stderr" ||
  fail "odd name, report: standard error is '$(cat "$scratch/stderr")'"
/usr/bin/python3 - "$area/$odd" "$area/$odd.csv" <<'EOF_PY' || fail "odd name, report's files"
import json, os, sys
folder, name = (os.fsencode(a) for a in sys.argv[1:])
report = json.load(open(os.path.join(folder, b"report.json"), encoding="utf-8"))
assert report["file"] == name.decode("utf-8", "replace"), report["file"]
page = open(os.path.join(folder, b"index.html"), "rb").read().decode("utf-8")
assert "caf\ufffd" in page
EOF_PY
for format in glb gltf html; do
  tool pelagrin-record "$area/$odd.csv" "$area/$odd.$format"
  [ "$status" -eq 0 ] && grep -q "^pelagrin-record: wrote $area/$shown\.$format: " "$scratch/stderr" &&
    ! grep -qa $'\xe9' "$scratch/stderr" ||
    fail "odd name, $format: status $status, '$(cat "$scratch/stderr")'"
done
/usr/bin/python3 - "$area/$odd" <<'EOF_PY' || fail "odd name, the glTF's text"
import json, os, struct, sys, urllib.parse
stem = os.fsencode(sys.argv[1])
glb = open(stem + b".glb", "rb").read()
length = struct.unpack_from("<I", glb, 12)[0]
assert json.loads(glb[20:20 + length].decode("utf-8"))["scenes"][0]["name"] == "caf\ufffd\x1b\nx"
gltf = json.load(open(stem + b".gltf", encoding="utf-8"))
folder = os.path.dirname(stem)
uris = [b["uri"] for b in gltf["buffers"]] + [i["uri"] for i in gltf["images"]]
for uri in uris:
    assert os.path.isfile(os.path.join(folder, urllib.parse.unquote_to_bytes(uri))), uri
assert len(uris) == 2, uris
open(stem + b".html", "rb").read().decode("utf-8")
EOF_PY

echo "== names of 255 bytes"
tool pelagrin-report "$area/in.csv" "$area/r255" --even-speed "$area/${long}nnnnn"
[ "$status" -eq 0 ] && [ -s "$area/${long}nnnnn" ] ||
  fail "a retimed file of 255 bytes: status $status, '$(cat "$scratch/stderr")'"
tool pelagrin-record moorwhisk "$area/${long:0:251}.glb"
[ "$status" -eq 0 ] && [ -s "$area/${long:0:251}.glb" ] ||
  fail "a .glb of 255 bytes: status $status, '$(cat "$scratch/stderr")'"

echo "== links planted at the temporaries' names are passed over, never written through"
mkdir -p "$area/planted/out"
printf 'victim' >"$area/victim"
# The report runs in the shell's own process, whose id its temporaries'
# names hold.
(cd "$area/planted" &&
  exec bash -c 'for n in $(seq 12); do
      for folder in . out; do ln -s "$1" "$folder/.pelagrin-report-$$-$n.partial"; done
    done
    exec "$0" "$2" out --even-speed even.csv' \
    "$run/pelagrin-report" "$area/victim" "$area/in.csv" >/dev/null 2>"$scratch/stderr")
status=$?
[ "$status" -eq 0 ] && [ "$(cat "$area/victim")" = victim ] && [ -s "$area/planted/even.csv" ] &&
  [ -s "$area/planted/out/report.json" ] ||
  fail "planted links: status $status, victim '$(cat "$area/victim")', '$(cat "$scratch/stderr")'"
[ "$(find "$area/planted" -type l | wc -l)" -eq 24 ] || fail "planted links: some were removed"

echo "== a nearly full disk: status 1, the old video kept"
disk=$(mktemp -d)
if mount -t tmpfs -o size=512k tmpfs "$disk" 2>/dev/null; then
  on_exit "umount '$disk'; rmdir '$disk'"
  limit=""
else
  # Without a file system of its own, a file size limit stops ffmpeg
  # part-way the same way.
  on_exit "rm -rf '$disk'"
  limit=16
fi
for format in mp4 webm gif; do
  rm -f "$disk"/*
  printf 'old' >"$disk/clip.$format"
  if [ -z "$limit" ]; then
    free=$(df -k --output=avail "$disk" | tail -n 1)
    head -c $(((free - 16) * 1024)) /dev/zero >"$disk/fill"
  fi
  snapshot "$disk" >"$scratch/before"
  (if [ -n "$limit" ]; then ulimit -f "$limit"; fi
    tool pelagrin-record moorwhisk "$disk/clip.$format"
    exit "$status")
  status=$?
  expect "full disk, $format" 1 \
    "pelagrin-record: ffmpeg .*; nothing was written to '$disk/clip.$format'" "$disk"
done

end_cases

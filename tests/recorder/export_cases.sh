#!/usr/bin/env bash
# export_cases.sh READBACK PACKAGES
# The real pelagrin-record exporting the animation, run in the current
# directory (the run directory) on a virtual display of its own: one cycle of
# every program and of a keyframe file as .glb, and a .gltf with its files
# beside it, all through the Khronos validator (in the viewer's npm packages,
# PACKAGES) with what each holds; the seam of each one's loop and the web
# page's (loop_seam.py); the skin as a JPEG close to the bitmap, or as a
# lossless PNG; the web page of the program's exact frames drawn by headless
# Chromium at the start and at half a cycle; that .glb and the page's
# pictures against the program's own run (READBACK, GltfReadBackTest); a
# fish without its skin; then wrong commands and failures, each with its
# status, its message and no file left under the output's name.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../cases.sh"
readback=$1
packages=$2

start_xvfb
scratch=$(mktemp -d)
on_exit "rm -rf '$scratch'"
out="$scratch/out"
mkdir -p "$out"

# record ARGS...: runs the recorder, keeping its standard error and status
# (with the PATH RECORDER_PATH, when set).
setpriv=$(command -v setpriv)
record() {
  "$setpriv" --pdeathsig TERM -- env PATH="${RECORDER_PATH:-$PATH}" ./pelagrin-record "$@" \
    2>"$scratch/stderr"
  status=$?
}

# Nothing under the output folder but what is listed.
expect_only() {
  local listed
  listed=$(cd "$out" && ls -A | tr '\n' ' ' | sed 's/ $//')
  [ "$listed" = "$*" ] || fail "the folder holds '$listed', not '$*'"
}

# exported NAME KEYS ARGS...: exports ARGS to $out/NAME and expects the
# closing line with KEYS keys.
exported() {
  local name=$1 keys=$2
  shift 2
  record "$@" "$out/$name"
  [ "$status" -eq 0 ] || fail "$name: status $status: $(cat "$scratch/stderr")"
  grep -q "^pelagrin-record: wrote $out/$name: $keys keys (" "$scratch/stderr" ||
    fail "$name: the closing line is '$(tail -n 1 "$scratch/stderr")'"
}

echo "== every program and a keyframe file, one cycle each"
for program in $(program_names); do
  exported "$program.glb" $(($(frames_per_cycle "$program") + 1)) "$program"
done
exported trefoil.glb 601 "$ROOT/examples/paths/trefoil.csv"
exported zigzag.glb 641 "$ROOT/examples/paths/zigzag.csv" --no-path
# A recorded track of 5,000 keyframes in seconds and metres, open: 500
# frames a cycle (--frames), and no closing key after them.
/usr/bin/python3 - "$scratch/track.csv" <<'EOF_PY'
import math, sys
with open(sys.argv[1], "w") as out:
    out.write("# path: open\ntime,x,y,z\n")
    for i in range(5000):
        a = 2 * math.pi * i / 6000
        out.write("%d,%.2f,%.2f,-30\n" % (i, 3000 * math.cos(a), 3000 * math.sin(a) + 20 * math.sin(i / 40)))
EOF_PY
exported track.glb 500 "$scratch/track.csv" --frames 500
# Two cycles at 24 frames a second, with the buffer and the skin beside;
# no ffmpeg is needed.
RECORDER_PATH=/nonexistent exported moor.gltf 45 moorwhisk --cycles 2 --fps 24
for beside in moor.bin moor-skin.jpg; do
  [ -s "$out/$beside" ] || fail "moor.gltf: no $beside beside it"
done

echo "== the validator, and what each file holds"
node "$ROOT/tests/recorder/check_gltf.mjs" "$packages" "$out"/*.glb "$out/moor.gltf" \
  >"$scratch/checks"
[ $? -eq 0 ] || fail "the validator found errors"
cat "$scratch/checks"
# holds FILE WHAT: the validator's line of FILE says WHAT.
holds() {
  grep -q "^$out/$1: 0 errors, 0 warnings; $2$" "$scratch/checks" ||
    fail "$1 does not hold '$2': $(grep "^$out/$1:" "$scratch/checks")"
}
with_path="meshes fish,path,keyframes; images 1"
holds pelagrin-eight.glb "$with_path; keys 321; camera 1"
holds pelagrin-ring.glb "$with_path; keys 321; camera 1"
holds pelagrin-eight-bare.glb "meshes fish; images 1; keys 321; camera 1"
holds pelagrin-ring-bare.glb "meshes fish; images 1; keys 321; camera 1"
holds moorwhisk.glb "meshes fish; images 1; keys 23; camera 1"
holds trefoil.glb "$with_path; keys 601; camera 1"
holds zigzag.glb "meshes fish; images 1; keys 641; camera 1"
holds moor.gltf "meshes fish; images 1; keys 45; camera 1"

echo "== loops without a held frame: the last key is the first, and the step into it an ordinary one"
exported loop.html 321 pelagrin-eight
/usr/bin/python3 "$ROOT/tests/recorder/loop_seam.py" "$out"/pelagrin*.glb "$out/moorwhisk.glb" \
  "$out/trefoil.glb" "$out/zigzag.glb" "$out/loop.html" || fail "an export does not loop evenly"
# The program's exact frames, whose last shows the first pose again.
exported exact.glb 321 pelagrin-eight --exact-frames
/usr/bin/python3 "$ROOT/tests/recorder/loop_seam.py" --held "$out/exact.glb" ||
  fail "--exact-frames does not keep the program's frames"

echo "== the skin: a JPEG that cannot be told from the bitmap, or a PNG that is it"
# skin FILE.glb: the picture the .glb holds, into $scratch/skin.
skin() {
  /usr/bin/python3 - "$1" "$scratch/skin" <<'EOF_PY'
import json, struct, sys
data = open(sys.argv[1], "rb").read()
length = struct.unpack_from("<I", data, 12)[0]
gltf = json.loads(data[20:20 + length])
view = gltf["bufferViews"][gltf["images"][0]["bufferView"]]
start = 20 + length + 8 + view.get("byteOffset", 0)
open(sys.argv[2], "wb").write(data[start:start + view["byteLength"]])
EOF_PY
}
skin "$out/pelagrin-eight.glb"
[ "$(identify -format '%m %w %h' "$scratch/skin")" = "JPEG 512 1024" ] ||
  fail "the skin is '$(identify -format '%m %w %h' "$scratch/skin")', not a 512 x 1024 JPEG"
psnr=$(compare -metric PSNR fish.bmp "$scratch/skin" null: 2>&1)
awk -v p="$psnr" 'BEGIN { exit !(p + 0 >= 40) }' || fail "the JPEG skin is $psnr dB from fish.bmp"
echo "the JPEG skin is $psnr dB from fish.bmp"
exported lossless.glb 23 moorwhisk --lossless-skin
skin "$out/lossless.glb"
[ "$(identify -format '%m' "$scratch/skin")" = "PNG" ] &&
  [ "$(compare -metric AE fish.bmp "$scratch/skin" null: 2>&1)" = "0" ] ||
  fail "--lossless-skin does not keep every pixel of fish.bmp in a PNG"
[ -s "$out/moor-skin.jpg" ] || fail "moor.gltf: its skin is not a JPEG beside it"

echo "== the web page in Chromium, at the start and at half a cycle"
exported fish.html 321 pelagrin-eight --exact-frames
# shoot TIME PNG: the page paused at TIME seconds, as a 640 x 480 window
# shows it. Chromium's virtual time does not wait for the images the page
# decodes on other threads, so on a loaded machine it may shoot the page
# before its first frame (one colour, the page's black): such a shot is
# taken again, at most three times.
shoot() {
  local attempt colours=0
  for attempt in 1 2 3; do
    rm -f "$2"
    timeout 120 chromium --headless=new --no-sandbox --user-data-dir="$scratch/chromium" \
      --use-gl=angle --use-angle=swiftshader --enable-unsafe-swiftshader --hide-scrollbars \
      --window-size=640,480 --virtual-time-budget=10000 --screenshot="$2" \
      "file://$out/fish.html#t=$1" >"$scratch/chromium.log" 2>&1
    [ -s "$2" ] || break
    colours=$(convert "$2" -format '%k' info:)
    [ "$colours" -gt 1 ] && return
    echo "the page at $1 s was shot before its first frame (attempt $attempt)"
  done
  [ -s "$2" ] || fail "Chromium made no screenshot at $1 s: $(tail -n 3 "$scratch/chromium.log")"
  [ "$colours" -gt 1 ] || fail "the page at $1 s showed nothing in three shots"
}
shoot 0 "$scratch/start.png"
shoot 2.6666667 "$scratch/half.png"
if [ -n "${PELAGRIN_SCREENSHOT_DIR:-}" ]; then
  cp "$scratch/start.png" "$scratch/half.png" "$PELAGRIN_SCREENSHOT_DIR/"
fi

echo "== read back against the program's own run"
PELAGRIN_GLB="$out/exact.glb" PELAGRIN_PAGE_SHOTS="$scratch/start.png $scratch/half.png" \
  "$readback" || fail "the read-back against the program failed"

echo "== a fish without its skin: exported without the texture, and said so"
mkdir -p "$scratch/noskin"
cp ./fish.vtk ./fish.trc ./underwater.bmp "$scratch/noskin/"
# An empty skin, which cannot be used (a missing one would be taken from
# the shared data folder).
: >"$scratch/noskin/fish.bmp"
(cd "$scratch/noskin" && "$setpriv" --pdeathsig TERM -- "$OLDPWD/pelagrin-record" moorwhisk \
  "$out/noskin.glb" 2>"$scratch/stderr")
status=$?
[ "$status" -eq 0 ] && grep -q "the body is exported without its texture" "$scratch/stderr" ||
  fail "no skin: status $status, '$(cat "$scratch/stderr")'"
node "$ROOT/tests/recorder/check_gltf.mjs" "$packages" "$out/noskin.glb" >"$scratch/checks" ||
  fail "no skin: the validator found errors"
holds noskin.glb "meshes fish; images 0; keys 23; camera 1"

rm -f "$out"/*
echo "== wrong commands and failures: a status, one clear line, nothing written"
while IFS='|' read -r name wanted message args; do
  eval "set -- $args"
  record "$@"
  [ "$status" -eq "$wanted" ] || fail "$name: status $status, not $wanted"
  grep -q "^pelagrin-record: .*$message" "$scratch/stderr" ||
    fail "$name: the message is '$(head -n 1 "$scratch/stderr")'"
  expect_only ""
done <<EOF
unknown extension|2|none of the extensions .mp4, .webm, .gif, %d.png, .glb, .gltf or .html|moorwhisk "$out/a.obj"
frames for a program|2|--frames is for a keyframe file|moorwhisk "$out/a.glb" --frames 100
one frame a cycle|2|--frames needs a whole number from 2 to 100000|"$ROOT/examples/paths/zigzag.csv" "$out/a.glb" --frames 1
no name before the extension|2|none of the extensions|moorwhisk "$out/.glb"
missing folder|2|does not exist|moorwhisk "$out/no/such/folder/a.gltf"
no path for a program|2|--no-path is for a keyframe file|pelagrin-eight "$out/a.glb" --no-path
lossless skin for a video|2|--lossless-skin is for the animation itself|moorwhisk "$out/a.mp4" --lossless-skin
EOF
# The page's viewer missing beside the recorder: nothing is drawn or written.
mkdir -p "$scratch/alone"
cp ./pelagrin-record "$(ldd ./pelagrin-record | awk '/libPelagrinMotion/ { print $3 }')" \
  "$scratch/alone/"
LD_LIBRARY_PATH="$scratch/alone" "$scratch/alone/pelagrin-record" moorwhisk "$out/a.html" \
  2>"$scratch/stderr"
status=$?
[ "$status" -eq 1 ] && grep -q "^pelagrin-record: the web page's viewer .* is missing" \
  "$scratch/stderr" || fail "no viewer: status $status, '$(cat "$scratch/stderr")'"
expect_only ""
# A malformed "fish.trc": the program's own message and status.
cp ./fish.vtk ./fish.bmp ./underwater.bmp "$scratch/noskin/"
printf '[0.5]\n[1]\n0 0 0\n[4]\n' >"$scratch/noskin/fish.trc"
(cd "$scratch/noskin" && "$setpriv" --pdeathsig TERM -- "$OLDPWD/pelagrin-record" moorwhisk \
  "$out/a.gltf" 2>"$scratch/stderr")
status=$?
[ "$status" -eq 255 ] && grep -q "^fish.trc: malformed deformation data" "$scratch/stderr" ||
  fail "malformed fish.trc: status $status, '$(head -n 1 "$scratch/stderr")'"
expect_only ""

end_cases

#!/usr/bin/env bash
# export_benchmark.sh [RUN_DIR]
# One cycle of pelagrin-eight exported as a .glb against the same cycle
# recorded as an .mp4, measured in one run: the two alternate, three times
# each, and the medians are compared. Then the sizes: the .glb beside the
# .mp4 and the web page, what takes the room in the .glb (the recorder's
# closing line: skin, mesh, morph target, path, animation), its skin (a
# JPEG) beside the JPEG ImageMagick makes of "fish.bmp" at the same
# quality, and the lossless skin (--lossless-skin) beside the smallest PNG
# of "fish.bmp" that ImageMagick makes at its strongest compression over
# its row filters and zlib strategies.
#
# RUN_DIR is the build's run directory (default build/release/run). It needs
# a display, a virtual one will do:
#   Xvfb :58 & DISPLAY=:58 bash bench/export_benchmark.sh
set -euo pipefail
run_dir=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../build/release/run}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/timing.sh"
cd "$run_dir"

median() {
  sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

: >"$scratch/glb.times"
: >"$scratch/mp4.times"
for _ in 1 2 3; do
  seconds ./pelagrin-record pelagrin-eight "$scratch/fish.glb" >>"$scratch/glb.times"
  parts=$(sed -n 's/^pelagrin-record: wrote [^:]*: //p' "$scratch/stderr")
  seconds ./pelagrin-record pelagrin-eight "$scratch/fish.mp4" >>"$scratch/mp4.times"
done
glb=$(median <"$scratch/glb.times")
mp4=$(median <"$scratch/mp4.times")
echo "one cycle of pelagrin-eight (median of 3 runs each, alternating):"
echo "  exported as .glb: $glb s; recorded as .mp4: $mp4 s;" \
  "the export takes $(awk -v g="$glb" -v m="$mp4" 'BEGIN { printf "%.2f", g / m }') of the recording"

glb_bytes=$(stat -c %s "$scratch/fish.glb")
mp4_bytes=$(stat -c %s "$scratch/fish.mp4")
echo "sizes: .glb $glb_bytes bytes, .mp4 $mp4_bytes bytes" \
  "($(awk -v g="$glb_bytes" -v m="$mp4_bytes" 'BEGIN { printf "%.2f", g / m }') of the mp4)"
echo "  the .glb holds $parts"
./pelagrin-record pelagrin-eight "$scratch/fish.html" 2>/dev/null
html_bytes=$(stat -c %s "$scratch/fish.html")
echo "the web page: $html_bytes bytes, of which the viewer (three.js) takes" \
  "$(stat -c %s ../share/pelagrin/pelagrin-viewer.html)"

# The skins as the export encodes them: the pictures beside a .gltf.
./pelagrin-record pelagrin-eight "$scratch/fish.gltf" 2>/dev/null
quality=$(sed -n 's/.*JPEG of quality \([0-9]*\).*/\1/p' <<<"$parts")
convert fish.bmp -quality "$quality" "$scratch/magick.jpg"
echo "the skin as exported: a JPEG of $(stat -c %s "$scratch/fish-skin.jpg") bytes at quality" \
  "$quality, $(compare -metric PSNR fish.bmp "$scratch/fish-skin.jpg" null: 2>&1) dB from" \
  "fish.bmp; ImageMagick's at that quality: $(stat -c %s "$scratch/magick.jpg") bytes"
./pelagrin-record pelagrin-eight "$scratch/lossless.gltf" --lossless-skin 2>/dev/null
echo "the lossless skin as exported: $(stat -c %s "$scratch/lossless-skin.png") bytes"
best=""
for filter in 0 5; do
  for strategy in 0 1 2 3; do
    convert fish.bmp -define png:compression-level=9 -define png:compression-filter=$filter \
      -define png:compression-strategy=$strategy "$scratch/skin.png"
    size=$(stat -c %s "$scratch/skin.png")
    if [ -z "$best" ] || [ "$size" -lt "$best" ]; then
      best=$size
    fi
  done
done
convert fish.bmp "$scratch/default.png"
echo "fish.bmp as PNG by ImageMagick: $best bytes at its smallest," \
  "$(stat -c %s "$scratch/default.png") bytes by default"

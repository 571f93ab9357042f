#!/usr/bin/env bash
# install_cases.sh STEP BUILD_TREE VERSION COMMAND...
# The project installed and packaged. The install is the stage that
# tests/examples makes (BUILD_TREE/stage, with cmake --install); COMMAND...
# are every command the build installs.
#   commands  each command from the stage, run in a folder of its own: its
#             run path finds the library beside bin/, its manual page is
#             there, and what it reads comes from the stage's
#             share/pelagrin, with the note that says so (the programs'
#             own run on the display in DISPLAY);
#   refusal   the commands copied into a prefix without share/pelagrin, run
#             in an empty folder: one line naming the places looked in,
#             status 1, before any window opens;
#   package   builds the Debian package and checks its name, its fields
#             (the version, dependencies computed by dpkg-shlibdeps) and its
#             contents against the installed layout; lintian, where it is
#             installed, finds no error in it.
set -u
step=$1
build=$2
version=$3
shift 3
commands=("$@")
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/scripts/common.sh"
stage=$build/stage
work=$(mktemp -d "${TMPDIR:-/tmp}/pelagrin-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# expect_note LOG FILES: the one note on the shared data, naming FILES.
expect_note() {
  grep -qx "$2: $3 not in the working directory: read from $stage/share/pelagrin" "$1" ||
    fail "$2: no note that its data came from $stage/share/pelagrin: '$(cat "$1")'"
}
four="underwater.bmp, fish.vtk, fish.bmp and fish.trc are"

case "$step" in
  commands)
    for command in "${commands[@]}"; do
      binary=$stage/bin/$command
      [ -x "$binary" ] || fail "$command is not installed in bin/"
      readelf -d "$binary" | grep -q 'R.*PATH.*\[\$ORIGIN/../lib\]' ||
        fail "$command: its run path is not \$ORIGIN/../lib"
      ldd "$binary" | grep -q "libPelagrinMotion.*=> $stage/bin/../lib/" ||
        fail "$command does not find the library beside bin/: $(ldd "$binary" | grep Pelagrin)"
      zcat "$stage/share/man/man1/$command.1.gz" | grep -q "^\.TH \"\?${command^^}\"\? \"\?1\"\? .*$version" ||
        fail "$command: no manual page of version $version"
      (cd "$work" && "$binary" --help >/dev/null) || fail "$command --help"
    done
    [ -f "$stage/share/pelagrin/pelagrin-viewer.html" ] || fail "no viewer in share/pelagrin"
    examples=$stage/share/pelagrin/examples
    start_xvfb
    mkdir "$work/elsewhere"
    cd "$work/elsewhere" || fail "cd"

    # A program itself, through its ten cycles to its interaction.
    DRIVE_CYCLES=10 "$root/scripts/drive.sh" "$stage/bin/moorwhisk" "$work/moorwhisk.png" 22 \
      2>"$work/moorwhisk.log" >"$work/drive.out" || fail "moorwhisk: $(cat "$work/moorwhisk.log")"
    expect_note "$work/moorwhisk.log" moorwhisk "$four"
    # The others' own code through the installed recorder's export, which
    # runs them without drawing; the web page takes the installed viewer.
    for program in pelagrin-eight pelagrin-ring pelagrin-eight-bare pelagrin-ring-bare; do
      "$stage/bin/pelagrin-record" "$program" "$program.glb" 2>"$work/$program.log" >/dev/null ||
        fail "pelagrin-record $program: $(cat "$work/$program.log")"
      expect_note "$work/$program.log" pelagrin-record "$four"
      [ -s "$program.glb" ] || fail "no $program.glb"
    done
    "$stage/bin/pelagrin-record" "$examples/paths/zigzag.csv" zigzag.html 2>"$work/page.log" \
      >/dev/null || fail "pelagrin-record zigzag.html: $(cat "$work/page.log")"
    grep -q 'three' zigzag.html || fail "the page holds no viewer"
    "$stage/bin/pelagrin-record" moorwhisk moorwhisk.mp4 2>"$work/video.log" >/dev/null ||
      fail "pelagrin-record moorwhisk.mp4: $(cat "$work/video.log")"
    expect_note "$work/video.log" pelagrin-record "$four"
    "$stage/bin/pelagrin-report" "$examples/paths/trefoil.csv" report >/dev/null \
      2>"$work/report.log" || fail "pelagrin-report: $(cat "$work/report.log")"
    [ -s report/index.html ] && [ -s report/report.json ] || fail "no report"
    # pelagrin-swim, one cycle of three keyframes (40 frames each), closed
    # as a user closes it.
    printf 'time,x,y,z,angle,ax,ay,az\n0,0,0,0,0,0,0,1\n1,4,0,0,0,0,0,1\n2,2,3,0,0,0,0,1\n' >three.csv
    DRIVE_CYCLES=1 "$root/scripts/drive.sh" "$stage/bin/pelagrin-swim" "$work/swim.png" 120 \
      three.csv --cycles 1 2>"$work/swim.log" >"$work/drive.out" ||
      fail "pelagrin-swim: $(cat "$work/swim.log")"
    expect_note "$work/swim.log" pelagrin-swim "$four"
    # A recorded track made into a keyframe file, which pelagrin-swim reads.
    "$stage/bin/pelagrin-track" "$examples/tracks/harbour-tour.gpx" harbour.csv >/dev/null \
      2>"$work/track.log" || fail "pelagrin-track: $(cat "$work/track.log")"
    grep -q "^time,x,y,z" harbour.csv || fail "pelagrin-track wrote no keyframe file"
    # What the programs read in the working directory still comes first.
    cp "$stage/share/pelagrin/fish.trc" "$stage/share/pelagrin/fish.vtk" .
    "$stage/bin/pelagrin-record" moorwhisk moorwhisk.glb 2>"$work/local.log" >/dev/null ||
      fail "pelagrin-record with local files: $(cat "$work/local.log")"
    expect_note "$work/local.log" pelagrin-record "underwater.bmp and fish.bmp are"
    ;;
  refusal)
    prefix=$work/prefix
    mkdir -p "$prefix/bin" "$prefix/lib" "$work/empty"
    cp -a "$stage"/lib/libPelagrinMotion.so* "$prefix/lib/"
    cp "$stage/bin/moorwhisk" "$stage/bin/pelagrin-record" "$stage/bin/pelagrin-swim" "$prefix/bin/"
    cp "$root/examples/paths/zigzag.csv" "$work/"
    cd "$work/empty" || fail "cd"
    start_xvfb
    # command|arguments
    while IFS='|' read -r command arguments; do
      eval "\"$prefix/bin/$command\" $arguments" >/dev/null 2>"$work/stderr"
      status=$?
      expected="fish.vtk: the fish mesh is in none of the places looked in: the working directory ($work/empty) and $prefix/share/pelagrin"
      [ "$status" -eq 1 ] && [ "$(cat "$work/stderr")" = "$expected" ] ||
        fail "$command: status $status, '$(cat "$work/stderr")'"
      [ -z "$(ls -A)" ] || fail "$command left $(ls -A)"
    done <<EOF
moorwhisk|
pelagrin-record|moorwhisk a.mp4
pelagrin-swim|"$work/zigzag.csv"
EOF
    ;;
  package)
    deb=$build/pelagrin_${version}_amd64.deb
    rm -f "$deb"
    cmake --build "$build" --target package >"$work/package.log" 2>&1 ||
      { cat "$work/package.log"; fail "the package target"; }
    [ -f "$deb" ] || fail "no $deb: $(ls "$build"/*.deb)"
    field() { dpkg-deb -f "$deb" "$1"; }
    [ "$(field Package) $(field Version) $(field Architecture)" = "pelagrin $version amd64" ] ||
      fail "fields: $(field Package) $(field Version) $(field Architecture)"
    depends=$(field Depends)
    echo "Depends: $depends"
    for needed in libc6 libstdc++6 libvtk9.1 python3-vtk9; do
      [[ ", $depends" == *", $needed "* || ", $depends," == *", $needed,"* ]] ||
        fail "Depends has no $needed"
    done
    dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' | grep -v '/$' | sort >"$work/contents"
    # Everything in its place of the layout, nothing elsewhere.
    outside=$(grep -Ev '^/usr/(bin/[^/]+|lib/(libPelagrinMotion[^/]*|cmake/PelagrinMotion/.*|vtk/hierarchy/PelagrinMotion/.*|python3/dist-packages/pelagrin/.*)|include/pelagrin/.*|share/pelagrin/.*|share/man/man1/[^/]+\.1\.gz|share/doc/pelagrin/.*)$' \
      "$work/contents")
    [ -z "$outside" ] || fail "outside the layout: $outside"
    printf '/usr/bin/%s\n' "${commands[@]}" | sort | diff - <(grep '^/usr/bin/' "$work/contents") ||
      fail "bin/ is not the commands"
    required=(/usr/lib/libPelagrinMotion.so.1 /usr/lib/cmake/PelagrinMotion/PelagrinMotionConfig.cmake
      /usr/lib/python3/dist-packages/pelagrin/__init__.py /usr/include/pelagrin/vtkTrajectory.h
      /usr/share/pelagrin/underwater.bmp /usr/share/pelagrin/fish.vtk /usr/share/pelagrin/fish.bmp
      /usr/share/pelagrin/fish.trc /usr/share/pelagrin/pelagrin-viewer.html
      /usr/share/pelagrin/examples/paths/trefoil.csv /usr/share/pelagrin/examples/python/swim_cone.py
      /usr/share/pelagrin/examples/cpp/CMakeLists.txt /usr/share/doc/pelagrin/copyright
      /usr/share/doc/pelagrin/changelog.gz /usr/share/doc/pelagrin/README.md)
    for command in "${commands[@]}"; do
      required+=("/usr/share/man/man1/$command.1.gz")
    done
    for file in "${required[@]}"; do
      grep -qx "$file" "$work/contents" || fail "the package holds no $file"
    done
    grep -q '^/usr/lib/python3/dist-packages/pelagrin/PelagrinMotion.*\.so$' "$work/contents" ||
      fail "the package holds no Python module"
    if command -v lintian >/dev/null; then
      lintian --fail-on error "$deb" >"$work/lintian" 2>&1
      status=$?
      cat "$work/lintian"
      [ "$status" -eq 0 ] && ! grep -q '^E:' "$work/lintian" || fail "lintian finds errors"
    fi
    ;;
  *) fail "unknown step $step" ;;
esac
echo PASS

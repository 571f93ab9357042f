#!/usr/bin/env bash
# examples.sh STEP BUILD_TREE POSE_CHECK
# The motion library as another project uses it, from a staged install in
# the build tree (BUILD_TREE/stage):
#   stage    installs the build tree there (cmake --install);
#   cpp      configures and builds examples/cpp against the staged package,
#            runs it and checks its poses with POSE_CHECK against this
#            build's library;
#   python   runs examples/python/swim_cone.py with Debian's python3 (or
#            PYTHON) and the staged package on PYTHONPATH (it draws on the display in
#            DISPLAY), checks its poses the same way and that it saved its
#            last frame;
#   no-vtk   configures examples/cpp where CMake cannot find VTK: the
#            package's configuration must stop with CMake's message naming
#            VTK.
set -u
step=$1
build=$2
check=${3:-}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
stage=$build/stage
work=$build/examples
fail() { echo "FAIL: $*"; exit 1; }
mkdir -p "$work"

case "$step" in
  stage)
    rm -rf "$stage"
    cmake --install "$build" --prefix "$stage" >"$build/stage.log" || { cat "$build/stage.log"; fail "install"; }
    [ -f "$stage/lib/cmake/PelagrinMotion/PelagrinMotionConfig.cmake" ] || fail "no package file"
    ;;
  cpp)
    rm -rf "$work/cpp"
    cmake -S "$root/examples/cpp" -B "$work/cpp" -DCMAKE_PREFIX_PATH="$stage" >"$work/cpp.log" 2>&1 &&
      cmake --build "$work/cpp" >>"$work/cpp.log" 2>&1 || { cat "$work/cpp.log"; fail "build"; }
    "$work/cpp/swim_cone" >"$work/cpp.out" || fail "swim_cone exited with $?"
    cat "$work/cpp.out"
    "$check" "$work/cpp.out" || fail "poses"
    ;;
  python)
    mkdir -p "$work"
    rm -f "$work/python-last-frame.png"
    PYTHONPATH="$stage/lib/python3/dist-packages" "${PYTHON:-/usr/bin/python3}" "$root/examples/python/swim_cone.py" \
      "$work/python-last-frame.png" >"$work/python.out" || fail "swim_cone.py exited with $?"
    cat "$work/python.out"
    "$check" "$work/python.out" || fail "poses"
    [ -s "$work/python-last-frame.png" ] || fail "no picture of the last frame"
    ;;
  no-vtk)
    rm -rf "$work/no-vtk"
    # As on a machine without VTK: CMake searches only the stage (the
    # compilers and make are named, since it would not find them either).
    if cmake -S "$root/examples/cpp" -B "$work/no-vtk" -DCMAKE_PREFIX_PATH="$stage" \
      -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -DCMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=OFF \
      -DCMAKE_C_COMPILER="$(command -v cc)" -DCMAKE_CXX_COMPILER="$(command -v c++)" \
      -DCMAKE_MAKE_PROGRAM="$(command -v make)" >"$work/no-vtk.log" 2>&1; then
      fail "configured without VTK"
    fi
    cat "$work/no-vtk.log"
    grep -q 'package configuration file provided by "VTK"' "$work/no-vtk.log" &&
      grep -q 'PelagrinMotionConfig.cmake.*find_dependency' "$work/no-vtk.log" ||
      fail "the package's configuration does not stop on VTK with CMake's message"
    ;;
  *) fail "unknown step $step" ;;
esac
echo PASS

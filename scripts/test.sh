#!/usr/bin/env bash
# test.sh
# Installs what is missing, builds the project three ways (release, with
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets with
# clang), and runs every test once on a virtual display of its own. Ends
# with ctest's summary.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${TEST_PACKAGES[@]}"
install_node
# The sanitizers check unoptimised code just as well, and it builds in a
# third of the time; line tables keep their reports' file and line.
build_tree "$BUILD/asan" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" \
  -DPELAGRIN_SANITIZE=ON -DPELAGRIN_TEST_PREFIX=asan.
CC=clang CXX=clang++ build_tree "$BUILD/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELAGRIN_FUZZ=ON -DPELAGRIN_TEST_PREFIX=fuzz.
build_tree "$BUILD/release" -DCMAKE_BUILD_TYPE=Release \
  "-DPELAGRIN_EXTRA_TEST_DIRS=$BUILD/asan/tests;$BUILD/fuzz/fuzz"

# The tests run side by side on this one display, their clients coming and
# going at any moment: a server that resets when its last client leaves
# drops a client that connects in the few milliseconds the reset takes (one
# xdpyinfo in fourteen, three loops of it side by side). This server is
# therefore kept from resetting; the script tests start ordinary servers of
# their own, which reset.
start_xvfb -noreset
say "Running the tests on display $DISPLAY"
cd "$BUILD/release"
set +e
# One test more than there are cores: the real programs' ten-cycle runs
# leave part of each core idle while they wait on the X server and on
# llvmpipe's threads, and a third test fills it (about 15 s sooner here).
ctest --output-on-failure -j"$(($(nproc) + 1))" --timeout 1200
status=$?
exit "$status"

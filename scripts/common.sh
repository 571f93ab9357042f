# Shared by run.sh and test.sh: installs missing Debian packages and builds
# the project. Source it; it defines ROOT, BUILD and the functions below.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build"

say() { printf '==> %s\n' "$*"; }

# install_packages NAME...: installs those of the named Debian packages that
# are missing.
install_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Missing packages (${missing[*]}): run as root." >&2; exit 1; }
    sudo=sudo
  fi
  say "Installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

RUN_PACKAGES=(cmake make g++ libvtk9-dev libx11-dev libcli11-dev nlohmann-json3-dev python3-vtk9 python3-dev
  libgtest-dev libbenchmark-dev libeigen3-dev xvfb xauth x11-utils xdotool imagemagick ffmpeg
  libtinygltf-dev)
# Chromium draws the exported web page in the tests.
TEST_PACKAGES=("${RUN_PACKAGES[@]}" clang libclang-rt-14-dev chromium)

# install_node: Node.js and npm, which build the web page's viewer
# (viewer/). A machine that has both commands keeps them, wherever they came
# from (NodeSource's nodejs package brings its own npm and conflicts with
# Debian's); otherwise Debian's are installed.
install_node() {
  command -v node >/dev/null && command -v npm >/dev/null && return 0
  install_packages nodejs npm
}

# build_tree DIR [CMAKE ARGS...]: configures and builds one build tree.
build_tree() {
  local dir=$1 started=$SECONDS
  shift
  mkdir -p "$dir"
  say "Configuring $dir"
  cmake -S "$ROOT" -B "$dir" "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
  say "Building $dir (log: $dir.build.log)"
  local status
  set +o pipefail
  cmake --build "$dir" -j"$(nproc)" 2>&1 | tee "$dir.build.log" |
    grep -E --line-buffered '^\[ *[0-9]+%\] Built target'
  status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ]; then
    grep -E -B2 -A6 'error|Error' "$dir.build.log" | tail -60
    echo "Build of $dir failed." >&2
    exit 1
  fi
  say "Built $dir in $((SECONDS - started)) s"
}

# Things to do when the script exits, in the order they were added.
EXIT_ACTIONS=()
run_exit_actions() {
  local action
  for action in "${EXIT_ACTIONS[@]}"; do
    eval "$action" || true
  done
}
on_exit() {
  EXIT_ACTIONS+=("$1")
  trap run_exit_actions EXIT
  # A script stopped by a signal runs its exit actions too.
  trap 'exit 143' TERM
  trap 'exit 130' INT
}

# tied COMMAND...: starts COMMAND in the background, tied to this script:
# the kernel sends it SIGTERM when the script ends, however it ends (a
# SIGKILL on a test's timeout included). Sets TIED_PID.
tied() {
  setpriv --pdeathsig TERM -- "$@" &
  TIED_PID=$!
}

# start_xvfb [XVFB OPTIONS...]: starts a virtual display of the script's
# own and exports DISPLAY and XVFB_PID. The server picks a free display
# number itself (-displayfd), so scripts started side by side never race for
# one; it is tied to the script and stopped when the script exits. It is an
# ordinary server, as a user's is: it resets whenever its last client
# leaves, so the programs are tested on one that does. It is ready once it
# has written its number; no client checks it, since a client that left
# would reset it just as the script's first one connects.
start_xvfb() {
  local ready n=""
  ready=$(mktemp)
  setpriv --pdeathsig TERM -- Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp "$@" \
    9>"$ready" >/dev/null 2>&1 &
  XVFB_PID=$!
  on_exit "kill $XVFB_PID 2>/dev/null"
  for _ in $(seq 200); do
    n=$(head -n 1 "$ready")
    [ -n "$n" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$ready"
  if [ -z "$n" ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
    echo "The virtual display (Xvfb) did not start." >&2
    exit 1
  fi
  export DISPLAY=":$n" XVFB_PID
}

# holds_connection PID: waits (up to ten seconds) until process PID holds a
# connection (a socket: the X display's, for our programs and the X
# utilities) or has ended; true when it holds one. While one client holds
# its connection, the display cannot reset under the clients that come and
# go beside it.
holds_connection() {
  for _ in $(seq 400); do
    ls -l "/proc/$1/fd" 2>/dev/null | grep -q 'socket:' && return 0
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.025
  done
  return 1
}

# The five programs and their frames per cycle are kept once, in the
# programs' settings table; the recorder lists them, a program a line with
# its frames per cycle. These ask the recorder RECORDER (default
# ./pelagrin-record, in the run directory).

# program_names [RECORDER]: the five programs, one a line.
program_names() {
  "${1:-./pelagrin-record}" --programs | cut -d' ' -f1
}

# frames_per_cycle PROGRAM [RECORDER]: the frames of one animation cycle of a
# program.
frames_per_cycle() {
  "${2:-./pelagrin-record}" --programs | awk -v p="$1" '$1 == p { print $2 }'
}

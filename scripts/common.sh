# Shared by the build-and-run and build-and-test commands; sourced, not run.
set -euo pipefail

MNEMORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Installs the Debian packages that are missing, and nothing when all are there.
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev libjpeg-dev libgl-dev)
# Qt's X11 platform plugin and a font: a bare machine has neither.
RUN_PACKAGES=(qt6-qpa-plugins libxcb-cursor0 fonts-dejavu-core fonts-liberation2)
TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev
  # The end-to-end tests: a virtual screen, a window manager, real input,
  # screenshots, and the accessibility bus through which they read the windows.
  xvfb xauth openbox xdotool x11-utils imagemagick dbus-daemon at-spi2-core python3-pyatspi
  # A screen reader heard on the whole road, and xvfb-run's X authority for
  # the card box's tests under the desktop's own key bindings.
  orca
  # The install and package checks; cpack reads the program's libraries with file.
  desktop-file-utils dpkg-dev file lintian appstream
  # strace injects the save faults, capsh (libcap2-bin) drops root's permission override.
  strace libcap2-bin)
# libFuzzer comes with clang's runtime libraries; g++ has none.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

# configure <build dir> [cmake options...]: configures a new build folder with
# the options, and an existing one again when one of the project's own switches
# given (BUILD_TESTING, MNEMORA_*) stands otherwise in its cache: the test
# command then gets its tests in a folder that the start command made without.
# Whatever else an existing folder was configured with stays as it is.
configure() {
  local dir=$MNEMORA_ROOT/$1
  shift
  if [ ! -f "$dir/build.ninja" ] || ! switches_hold "$dir/CMakeCache.txt" "$@"; then
    cmake -S "$MNEMORA_ROOT" -B "$dir" -G Ninja "$@"
  fi
}

# switches_hold <cache file> [cmake options...]
switches_hold() {
  local cache=$1 option
  shift
  for option in "$@"; do
    [[ $option =~ ^-D(BUILD_TESTING|MNEMORA_[A-Z_]+)(:[A-Z]+)?=(.*)$ ]] || continue
    grep -qxE "${BASH_REMATCH[1]}:[A-Z]+=${BASH_REMATCH[3]}" "$cache" || return 1
  done
}

# configure_and_build <build dir> [cmake options...]: configures as above and
# builds everything.
configure_and_build() {
  configure "$@"
  cmake --build "$MNEMORA_ROOT/$1"
}

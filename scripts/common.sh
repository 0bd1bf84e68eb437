# Shared by the build-and-run and build-and-test commands; sourced, not run.
set -euo pipefail

MNEMORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# How long the commands wait for another package manager (a desktop's automatic
# updates, a software centre) to let go of the package system, in seconds.
APT_LOCK_WAIT=900

# apt_get <arguments...>: apt-get as root, waiting its turn. apt-get waits for
# dpkg's lock itself and says so (unless -qq), but fails at once on the lock of
# the package lists (update) and of the downloads: then it runs again every few
# seconds until the wait is over, having said once why. Its errors are kept to
# tell a lock from other failures; its output goes straight on, so that a
# terminal shows the wait for dpkg's lock on one line.
apt_get() {
  local sudo="" log told="" start=$SECONDS
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  log=$(mktemp)
  until { $sudo env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout="$APT_LOCK_WAIT" "$@" 2>&1 >&3 3>&- |
    if [ -n "$told" ]; then cat >"$log"; else tee "$log" >&2; fi; } 3>&1; do
    if ! grep -q "Could not get lock" "$log" || [ $((SECONDS - start)) -ge "$APT_LOCK_WAIT" ]; then
      [ -z "$told" ] || cat "$log" >&2
      rm -f "$log"
      return 1
    fi
    if [ -z "$told" ]; then
      echo "Another package manager is using the package system (see above): waiting for it" \
        "to finish, up to $((APT_LOCK_WAIT / 60)) minutes..." >&2
      told=yes
    fi
    sleep 5
  done
  rm -f "$log"
}

# Installs the Debian packages that are missing, and nothing when all are there.
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  apt_get update -qq ||
    echo "Could not update the package lists (see above): installing from the lists as they are." >&2
  apt_get install -y -q --no-install-recommends "${missing[@]}" && return 0
  cat >&2 <<EOF
Could not install the Debian packages that Mnemora needs: ${missing[*]}
apt-get says why above. Mend that (a network connection, another package
manager still at work, a package source that lacks them), or install them
yourself:
    sudo apt-get update && sudo apt-get install ${missing[*]}
then run this command again.
EOF
  return 1
}

BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev libjpeg-dev libgl-dev)
# Qt's X11 platform plugin comes with its GUI library (libqt6gui6); its Wayland
# plugin and the fonts the windows are drawn in (Liberation Sans, and DejaVu
# Sans for the signs it lacks) do not.
RUN_PACKAGES=(qt6-wayland fonts-dejavu-core fonts-liberation2)
TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev
  # Every C++ file checked against the committed .clang-format.
  clang-format
  # The end-to-end tests: a virtual screen, a window manager, real input,
  # screenshots, and the accessibility bus through which they read the windows.
  xvfb xauth openbox xdotool x11-utils imagemagick dbus-daemon at-spi2-core python3-pyatspi
  # A screen reader heard on the whole road, and xvfb-run's X authority for
  # the card box's tests under the desktop's own key bindings.
  orca
  # The same on Wayland: weston (whose headless backend is the screen), the
  # headers its input module is built with, and another program's clipboard.
  weston libweston-10-dev wl-clipboard
  # The install and package checks; cpack reads the program's libraries with
  # file, hardening-check (devscripts) reads the program's protections, and
  # diffoscope tells how two packages differ.
  desktop-file-utils dpkg-dev file lintian appstream devscripts diffoscope-minimal
  # strace injects the save faults, capsh (libcap2-bin) drops root's permission override.
  strace libcap2-bin)
# The build under AddressSanitizer and UndefinedBehaviorSanitizer, its folder
# first: the test command runs every test there, and the monkey drives it.
SANITIZE_BUILD=(build-asan -DCMAKE_BUILD_TYPE=Debug -DMNEMORA_SANITIZE=ON -DBUILD_TESTING=ON
  -DMNEMORA_BUILD_BENCH=OFF)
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

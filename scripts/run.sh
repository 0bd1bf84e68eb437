#!/usr/bin/env bash
# Builds Mnemora and starts it.
source "$(dirname "$0")/common.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"
# The program alone: a new build folder is made without the tests and the
# benchmarks (they need packages of their own), one that the test command made
# keeps them, and either way only the program is built, with what installing
# it needs (cmake --install, cpack).
[ -f "$MNEMORA_ROOT/build/build.ninja" ] ||
  configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build "$MNEMORA_ROOT/build" --target mnemora_program
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Mnemora on a virtual X server (xvfb-run)." >&2
  ensure_packages xvfb xauth
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$MNEMORA_ROOT/build/app/mnemora"
fi
exec "$MNEMORA_ROOT/build/app/mnemora"

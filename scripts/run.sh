#!/usr/bin/env bash
# Builds Mnemora and starts it.
source "$(dirname "$0")/common.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"
configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Mnemora on a virtual X server (xvfb-run)." >&2
  ensure_packages xvfb xauth
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$MNEMORA_ROOT/build/app/mnemora"
fi
exec "$MNEMORA_ROOT/build/app/mnemora"

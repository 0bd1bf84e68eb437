#!/usr/bin/env bash
# Proves the README's two commands on a fresh machine: bootstraps a minimal
# Debian 12 into a folder, puts this repository's committed tree into it, runs
# the start command there until its main window is on a real X display (a
# virtual screen of this machine with a window manager; the program inside
# reaches it through X's abstract socket, so nothing for the display is
# installed inside), closes the program with Alt+F4 as a user would, installs it
# into ~/.local as the user's guide does, then runs the test command inside as
# CI does, without a display. Prints how long each command took and keeps the
# logs and a screenshot.
# Needs root and the Debian mirror; slow (a base system, every package the
# commands install, two builds from scratch and the whole suite).
#   verify_commands_in_chroot.sh <artifacts folder> [root folder]
source "$(dirname "$0")/common.sh"
artifacts=$(realpath -m "$1")
root=${2:-$(mktemp -d)/bookworm}
# The start command installs and compiles first; this bounds the whole wait.
start_timeout=${START_TIMEOUT:-3600}
ensure_packages debootstrap xvfb openbox xdotool x11-utils imagemagick
mkdir -p "$artifacts"
: >"$artifacts/times.txt"

# note <text>: the result as it comes, on the screen and in times.txt.
note() { echo "$*" | tee -a "$artifacts/times.txt"; }
seconds_since() { echo $((SECONDS - $1)); }
minutes() { awk -v s="$1" 'BEGIN { printf "%d min %02d s", s / 60, s % 60 }'; }

if [ ! -d "$root/usr" ]; then
  began=$SECONDS
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian \
    >"$artifacts/debootstrap.log" 2>&1 || {
    tail -n 20 "$artifacts/debootstrap.log"
    exit 1
  }
  note "debootstrap --variant=minbase bookworm: $(minutes "$(seconds_since "$began")")"
fi

# What a running system has and a bare folder lacks. Its root is a mount point
# of its own, as / always is (the full-disk tests make / private in a mount
# namespace of their own, which a plain folder refuses with EINVAL). The bind
# mounts are made slaves, so unmounting them here never reaches this machine's.
display_pid=
wm_pid=
cleanup() {
  [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
  [ -z "$display_pid" ] || kill "$display_pid" 2>/dev/null || true
  umount -R "$root" 2>/dev/null || umount -R -l "$root" 2>/dev/null || true
}
trap cleanup EXIT
mount --bind "$root" "$root"
mount --make-private "$root"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"

# The tree as a user gets it from the repository, without build folders.
rm -rf "$root/root/mnemora"
mkdir -p "$root/root/mnemora"
git -C "$MNEMORA_ROOT" archive HEAD | tar -x -C "$root/root/mnemora"
note "tree: $(git -C "$MNEMORA_ROOT" rev-parse --short HEAD) on $(nproc) cores," \
  "$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)"

# in_root <command...>: runs in the fresh system with a login's environment.
in_root() {
  chroot "$root" env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

# A virtual screen with a window manager, as a desktop has.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$artifacts/display" \
  >"$artifacts/xvfb.log" 2>&1 &
display_pid=$!
for _ in $(seq 100); do [ -s "$artifacts/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$artifacts/display")"
openbox --sm-disable >"$artifacts/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 && break; sleep 0.1; done

echo "== The start command, on $DISPLAY"
began=$SECONDS
in_root DISPLAY="$DISPLAY" bash -c 'cd /root/mnemora && bash scripts/run.sh' \
  >"$artifacts/start-command.log" 2>&1 &
start_pid=$!
window=
while [ -z "$window" ]; do
  window=$(xdotool search --onlyvisible --name '^Mnemora$' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  if ! kill -0 "$start_pid" 2>/dev/null || [ "$(seconds_since "$began")" -gt "$start_timeout" ]; then
    tail -n 30 "$artifacts/start-command.log"
    note "FAIL: the start command showed no main window"
    exit 1
  fi
  sleep 1
done
note "start command, until the main window was on the screen: $(minutes "$(seconds_since "$began")")"
sleep 2
xwininfo -id "$window" -frame >"$artifacts/main-window.txt"
import -window root "$artifacts/start-command.png"
echo "The main window, as the window manager shows it: $artifacts/start-command.png"
xdotool windowactivate --sync "$window" key alt+F4
if ! timeout 30 tail --pid="$start_pid" -f /dev/null; then
  note "FAIL: the program did not end on Alt+F4"
  exit 1
fi
wait "$start_pid" || {
  note "FAIL: the start command ended with status $?"
  exit 1
}
# The start command brings Qt's Wayland plugin, and nothing the program does
# not use.
for package in qt6-wayland qt6-qpa-plugins libxcb-cursor0; do
  note "after the start command: $package $(in_root dpkg-query -W -f='${Status}' "$package" 2>/dev/null || echo 'not installed')"
done
in_root dpkg-query -W -f='${Status}' qt6-wayland 2>/dev/null | grep -q "install ok installed" || {
  note "FAIL: the start command did not install qt6-wayland"
  exit 1
}
# The user's guide installs the program from there into the menu.
in_root bash -c 'cd /root/mnemora && cmake --install build --prefix /root/.local' \
  >"$artifacts/install.log" 2>&1 && [ -x "$root/root/.local/bin/mnemora" ] &&
  [ -f "$root/root/.local/share/applications/org.mnemora.Mnemora.desktop" ] || {
  note "FAIL: cmake --install after the start command (see install.log)"
  exit 1
}

echo "== The test command"
began=$SECONDS
status=0
in_root bash -c 'cd /root/mnemora && bash scripts/test.sh' >"$artifacts/test-command.log" 2>&1 ||
  status=$?
note "test command: $(minutes "$(seconds_since "$began")"), status $status"
grep -E "tests passed|tests failed|^All tests passed|Fuzzing found nothing" \
  "$artifacts/test-command.log" | tee -a "$artifacts/times.txt"
[ "$status" -eq 0 ] || tail -n 60 "$artifacts/test-command.log"
exit "$status"

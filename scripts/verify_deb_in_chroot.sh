#!/usr/bin/env bash
# Proves the Debian package on a fresh machine: bootstraps a minimal Debian 12
# into a folder, installs the package there with apt-get (without recommended
# packages, so only its own Depends count), starts the program from its menu
# entry's Exec line on a virtual X screen and keeps a screenshot, then starts
# it the same way natively on Wayland (weston's headless backend) and keeps
# another: <screenshot>-wayland.png.
# Needs root and the Debian mirror; slow (it downloads a base system).
#   verify_deb_in_chroot.sh <package.deb> <screenshot.png> [root folder]
source "$(dirname "$0")/common.sh"
deb=$(realpath "$1")
screenshot=$(realpath -m "$2")
root=${3:-$(mktemp -d)/bookworm}
ensure_packages debootstrap imagemagick

[ -d "$root/usr" ] || debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
mount --bind /proc "$root/proc"
trap 'umount "$root/proc"' EXIT

cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env DEBIAN_FRONTEND=noninteractive "$@"; }
in_root apt-get update -qq
in_root apt-get install -y --no-install-recommends "/tmp/$(basename "$deb")"
# Only for the test: virtual screens, X11's and Wayland's, and ways to
# photograph them.
in_root apt-get install -y -qq --no-install-recommends xvfb xauth x11-apps weston

# start_from_menu.sh <command that photographs the screen>
cat >"$root/tmp/start_from_menu.sh" <<'INNER'
#!/bin/sh
entry=$(ls /usr/share/applications/*.desktop | head -n 1)
command=$(sed -n 's/^Exec=//p' "$entry")
echo "Starting $command from $entry"
$command &
pid=$!
sleep 5
sh -c "$1"
kill -0 "$pid" || { echo "the program did not stay up"; exit 1; }
kill "$pid"
INNER
chmod +x "$root/tmp/start_from_menu.sh"
timeout 120 chroot "$root" xvfb-run -a -s "-screen 0 1024x768x24" \
  /tmp/start_from_menu.sh "xwd -root -silent >/tmp/screen.xwd"
convert "$root/tmp/screen.xwd" "$screenshot"
echo "Screenshot of the program started from its menu entry on X11: $screenshot"

# On Wayland nothing but the package may bring Qt's Wayland plugin: without
# it Qt ends at once, asked for the wayland platform.
cat >"$root/tmp/on_wayland.sh" <<'INNER'
#!/bin/sh
export XDG_RUNTIME_DIR=/tmp/wayland-runtime WAYLAND_DISPLAY=wayland-check QT_QPA_PLATFORM=wayland
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
weston --backend=headless-backend.so --use-pixman --debug --idle-time=0 --width=1024 \
  --height=768 --socket="$WAYLAND_DISPLAY" >/tmp/weston.log 2>&1 &
weston=$!
sleep 3
/tmp/start_from_menu.sh "cd /tmp && rm -f wayland-screenshot-*.png && weston-screenshooter"
status=$?
kill "$weston"
exit "$status"
INNER
chmod +x "$root/tmp/on_wayland.sh"
timeout 120 chroot "$root" /tmp/on_wayland.sh
wayland_screenshot=${screenshot%.png}-wayland.png
cp "$(ls "$root"/tmp/wayland-screenshot-*.png | head -n 1)" "$wayland_screenshot"
echo "Screenshot of the program started from its menu entry on Wayland: $wayland_screenshot"

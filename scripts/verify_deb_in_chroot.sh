#!/usr/bin/env bash
# Proves the Debian package on a fresh machine: bootstraps a minimal Debian 12
# into a folder, installs the package there with apt-get (without recommended
# packages, so only its own Depends count), starts the program from its menu
# entry's Exec line on a virtual screen and keeps a screenshot.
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
# Only for the test: a virtual screen and a way to photograph it.
in_root apt-get install -y -qq --no-install-recommends xvfb xauth x11-apps

cat >"$root/tmp/start_from_menu.sh" <<'INNER'
#!/bin/sh
entry=$(ls /usr/share/applications/*.desktop | head -n 1)
command=$(sed -n 's/^Exec=//p' "$entry")
echo "Starting $command from $entry"
$command &
pid=$!
sleep 5
xwd -root -silent >/tmp/screen.xwd
kill -0 "$pid" || { echo "the program did not stay up"; exit 1; }
kill "$pid"
INNER
chmod +x "$root/tmp/start_from_menu.sh"
timeout 120 chroot "$root" xvfb-run -a -s "-screen 0 1024x768x24" /tmp/start_from_menu.sh
convert "$root/tmp/screen.xwd" "$screenshot"
echo "Screenshot of the program started from its menu entry: $screenshot"

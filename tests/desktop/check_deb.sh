#!/usr/bin/env bash
# cpack -G DEB makes a package that names its libraries, Qt's X11 and Wayland
# platform plugins and a font as dependencies, holds the program, the menu
# entry, the icons, the AppStream description, the manual page, the copyright
# and the changelog, and passes Debian's own checks (lintian) without an error
# or a warning; its program carries every protection of the distribution's
# hardening that hardening-check knows.
#   check_deb.sh <build dir> <version> <application id> <Qt xcb plugin>
#                <Qt Wayland plugin> <icon sizes...>
set -euo pipefail
build=$1
version=$2
id=$3
xcb_plugin=$4
wayland_plugin=$5
shift 5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log") || {
  cat "$work/cpack.log"
  fail "cpack -G DEB"
}
deb=$(find "$work" -maxdepth 1 -name "mnemora_${version}_*.deb")
[ -n "$deb" ] || fail "no mnemora_${version}_*.deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = mnemora ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version)"
[ "$(field Section)" = education ] || fail "section $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"

depends=$(field Depends)
echo "Depends: $depends"
# Each dependency without its version bounds, a line each. Alternatives stay
# on their line: a package the program needs must be a dependency of its own,
# since apt meets "a | b" with b whenever something else brings b along.
names=$(tr ',' '\n' <<<"$depends" | sed -E 's/ *\([^)]*\)//g; s/^ +//; s/ +$//')
# Whatever packages hold Qt's platform plugins on this system must come along.
plugin_packages=()
for plugin in "$xcb_plugin" "$wayland_plugin"; do
  plugin_packages+=("$(dpkg -S "$plugin" | cut -d: -f1)") || fail "no package holds $plugin"
done
for package in libqt6core6 libqt6gui6 libqt6widgets6 libjpeg62-turbo "${plugin_packages[@]}" \
  fonts-liberation2 fonts-dejavu-core; do
  grep -qxF "$package" <<<"$names" || fail "Depends lacks $package"
done

dpkg-deb -c "$deb" | awk '{ print $NF }' >"$work/contents"
expected=(./usr/bin/mnemora "./usr/share/applications/$id.desktop"
  "./usr/share/metainfo/$id.metainfo.xml" ./usr/share/man/man1/mnemora.1.gz
  ./usr/share/doc/mnemora/copyright ./usr/share/doc/mnemora/changelog.gz)
for size in "$@"; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for path in "${expected[@]}"; do
  grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done

dpkg-deb -x "$deb" "$work/root"
entry="$work/root/usr/share/applications/$id.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the packaged entry"
grep -qx "Exec=/usr/bin/mnemora" "$entry" || fail "the packaged entry does not start /usr/bin/mnemora"

metainfo="$work/root/usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli rejects the AppStream description"
# A new version needs its own entry in the changelog and release in the description.
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[ "$release" = "$version" ] || fail "the AppStream description's newest release is $release"
newest=$(zcat "$work/root/usr/share/doc/mnemora/changelog.gz" | sed -n '1s/^mnemora (\(.*\)).*/\1/p')
[ "$newest" = "$version" ] || fail "the changelog's newest entry is for $newest"

lintian --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"
# Stack clash protection shows only in a function whose frame may pass a page,
# which the program has none of: hardening-check says "unknown", which fails
# nothing. Control-flow protection it reads from the mark the linker gives a
# program only when every part of it has it, and Debian 12's C library gives
# its start files (Scrt1.o, crti.o, crtn.o) none. So that one is checked in the
# code itself: with -fcf-protection each function that an indirect call or jump
# may reach begins with endbr64, over a thousand; without it only the handful
# of the C library's parts do.
program=$work/root/usr/bin/mnemora
hardening-check --nocfprotection "$program" || fail "hardening-check finds a protection missing"
landings=$(objdump -d "$program" | grep -c endbr64)
[ "$landings" -gt 1000 ] || fail "only $landings functions begin with endbr64: no -fcf-protection"
echo "The package is complete."

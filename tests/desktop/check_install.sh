#!/usr/bin/env bash
# cmake --install into a fresh prefix gives the program, a valid menu entry that
# starts it from there, the icon in every size of the icon theme, the AppStream
# description and the manual page.
#   check_install.sh <build dir> <application id> <icon sizes...>
set -euo pipefail
build=$1
id=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/any prefix"

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log"
  fail "cmake --install"
}

program="$prefix/bin/mnemora"
[ -x "$program" ] || fail "no program at $program"
# Nothing may point back into the build tree: the program runs from anywhere.
if readelf -d "$program" | grep -E 'R(UN)?PATH' | grep -F "$build"; then
  fail "the installed program looks for libraries in the build tree"
fi

entry="$prefix/share/applications/$id.desktop"
[ -f "$entry" ] || fail "no menu entry at $entry"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
# The Exec line quotes the path with its blank; unquoted it must be the program.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$exec_line" = "\"$program\"" ] || fail "Exec=$exec_line does not start $program"
grep -qx "Icon=$id" "$entry" || fail "the entry's icon is not $id"

for size in "$@"; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$icon" ] || fail "no icon $icon"
  [ "$(identify -format '%wx%h %m' "$icon")" = "${size}x${size} PNG" ] ||
    fail "$icon is not a ${size}x${size} PNG"
done
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$metainfo" ] || fail "no AppStream description at $metainfo"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the AppStream description does not name the menu entry"
zcat "$prefix/share/man/man1/mnemora.1.gz" | grep -q '^\.TH MNEMORA 1' || fail "no manual page mnemora(1)"
echo "The installed program is complete."

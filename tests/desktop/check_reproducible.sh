#!/usr/bin/env bash
# Two builds of one commit, in different folders and at different times, give
# the same Debian package, byte for byte (the Reproducible Builds project's
# criterion). The suite's own build is the first; the second is made here, in
# a copy of the same sources in a folder of another name, at the same place
# within it as the first (as build/ of the README's commands), with the program
# alone as the start command builds it, and without ccache, which would hand
# it the first one's objects. Where the packages differ, diffoscope says how.
# It costs a build of the program alone, which ctest starts first.
#   check_reproducible.sh <source dir> <build dir>
set -euo pipefail
source=$1
build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/another mnemora.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The second build is configured as the first was, in what reaches the package.
settings=()
for name in CMAKE_BUILD_TYPE CMAKE_CXX_COMPILER MNEMORA_PACKAGE_MAINTAINER MNEMORA_HOMEPAGE; do
  setting=$(grep -m 1 "^$name:" "$build/CMakeCache.txt") || fail "the first build has no $name"
  settings+=("-D$setting")
done

# Whatever differs between two people's machines may differ here too: another
# umask and another time zone.
export CCACHE_DISABLE=1 TZ=Pacific/Auckland
umask 0002
began=$SECONDS
# The sources as they stand (with any change not yet committed), without build
# folders. A copy has no history of its own: it is dated as the commit it is a
# copy of, as a clone of it would be.
copy="$work/another copy"
mkdir -p "$copy"
unset SOURCE_DATE_EPOCH
if files=$(git -C "$source" ls-files -z | tr '\0' '\n') && [ -n "$files" ]; then
  (cd "$source" && tr '\n' '\0' <<<"$files" | tar --null -T - -cf -) | tar -C "$copy" -xf -
  dated=yes
else
  tar -C "$source" --exclude='./build*' -cf - . | tar -C "$copy" -xf -
fi
relative=$(realpath --relative-to="$source" "$build")
[[ $relative != ..* ]] || relative=build
second_build=$copy/$relative
cmake -S "$copy" -B "$second_build" -G Ninja -DBUILD_TESTING=OFF "${settings[@]}" \
  >"$work/configure.log" 2>&1 || {
  cat "$work/configure.log"
  fail "cannot configure the second build"
}
cmake --build "$second_build" --target mnemora_program --parallel "$(nproc)" >"$work/build.log" 2>&1 || {
  tail -n 40 "$work/build.log"
  fail "cannot make the second build"
}
echo "The second build took $((SECONDS - began)) s."

[ -z "${dated:-}" ] || epoch=$(git -C "$source" log -1 --format=%ct)
(cd "$build" && cpack -G DEB -B "$work/first") >"$work/first.log" 2>&1 || {
  cat "$work/first.log"
  fail "cpack -G DEB of the first build"
}
(cd "$second_build" && if [ -n "${epoch:-}" ]; then export SOURCE_DATE_EPOCH=$epoch; fi &&
  cpack -G DEB -B "$work/second") >"$work/second.log" 2>&1 || {
  cat "$work/second.log"
  fail "cpack -G DEB of the second build"
}
first=$(find "$work/first" -maxdepth 1 -name 'mnemora_*.deb')
second=$(find "$work/second" -maxdepth 1 -name 'mnemora_*.deb')
[ -n "$first" ] && [ -n "$second" ] || fail "no package"
if ! cmp "$first" "$second"; then
  diffoscope --text - --max-report-size 200000 "$first" "$second" || true
  # ccache hands the compiler paths made relative to its base_dir, which then
  # stand in the debug information and so in the build id.
  if grep -q "^CMAKE_CXX_COMPILER_LAUNCHER:.*=.\+" "$build/CMakeCache.txt"; then
    echo "The first build compiles through $(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=//p' \
      "$build/CMakeCache.txt"): make it with CCACHE_DISABLE=1 for this check." >&2
  fi
  fail "two builds of the same sources give different packages"
fi
echo "Both builds give the same package: $(sha256sum <"$first" | cut -d' ' -f1)"

#!/usr/bin/env bash
# The start and test commands wait their turn: with the lock of the package
# lists and dpkg's lock held by another process, as a desktop's automatic
# updates hold them, ensure_packages says that it waits, goes on once each lock
# is free, and when the install fails says which packages and what to do. The
# package it asks for does not exist, so nothing is installed. It needs root,
# as the package system does, and runs apt-get update as the commands do.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
root=$(cd "$(dirname "$0")/../.." && pwd)
package=mnemora-test-no-such-package
work=$(mktemp -d)
holders=()
trap 'kill "${holders[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT

# hold <lock file>: holds it as apt and dpkg do (a record lock) until killed.
hold() {
  python3 -c 'import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o640)
fcntl.lockf(fd, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(600)' "$1" >"$work/$(basename "$1").held" &
  holders+=($!)
  wait_for "$work/$(basename "$1").held" held 60
}

# wait_for <file> <text> <seconds>: fails when the text does not come in time,
# or the install has ended without it.
wait_for() {
  local end=$((SECONDS + $3))
  until grep -qF -- "$2" "$1" 2>/dev/null; do
    if [ $SECONDS -ge $end ] || { [ -n "${installer:-}" ] && ! kill -0 "$installer" 2>/dev/null &&
      ! grep -qF -- "$2" "$1"; }; then
      echo "FAIL: no \"$2\" (waited up to $3 s); $1 holds:"
      cat "$1"
      exit 1
    fi
    sleep 0.2
  done
}

hold /var/lib/apt/lists/lock
hold /var/lib/dpkg/lock-frontend
output=$work/output
(
  source "$root/scripts/common.sh"
  ensure_packages "$package"
) >"$output" 2>&1 &
installer=$!

wait_for "$output" "Another package manager is using the package system" 60
kill "${holders[0]}"
# apt-get waits for dpkg's lock by itself and says so.
wait_for "$output" "Waiting for cache lock: Could not get lock /var/lib/dpkg/lock-frontend" 300
kill "${holders[1]}"
status=0
wait "$installer" || status=$?
cat "$output"
[ "$status" -ne 0 ] || { echo "FAIL: the install of $package did not fail"; exit 1; }
for said in "Unable to locate package $package" \
  "Could not install the Debian packages that Mnemora needs: $package" \
  "sudo apt-get update && sudo apt-get install $package" \
  "then run this command again."; do
  grep -qF -- "$said" "$output" || { echo "FAIL: not said: $said"; exit 1; }
done
echo "PASS"

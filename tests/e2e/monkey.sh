#!/usr/bin/env bash
# A monkey on the whole program: the installed program driven by random real
# input drawn from a seed (keys, typed text, clicks, drags and the wheel in its
# windows, window closes, dialogs answered at random, set files opened from a
# folder of good, edge and bad ones), checked after every event by monkey.py.
# A program that ends normally (Ctrl+Q, its close box) is started again; at
# the end it is closed as a user would, and must end cleanly.
#   monkey.sh <build dir> <artifacts dir> <seed> <events>
# The same seed and number of events make the same run again.
source "$(dirname "$0")/lib.sh"
# An event takes about half a second on a busy machine, a restart of the
# program a few; the road is bounded by its length.
E2E_TOTAL_TIMEOUT=${E2E_TOTAL_TIMEOUT:-$((120 + 2 * ${4:-0}))}
e2e_session "$@"
build=$1
seed=$3
events=$4
e2e_begin "$2" 1
echo "monkey: seed $seed, $events events"

sets="$WORK/my sets"
home="$WORK/home"
mkdir -p "$sets" "$home" "$WORK/runtime"
chmod 700 "$WORK/runtime"
monkey() { /usr/bin/python3 "$E2E_DIR/monkey.py" "$@"; }
monkey sets "$sets"
install_program "$build"

# The program gets a home of its own, where its file dialogs start. Random
# input can take a file dialog anywhere and save there, so where it can, the
# program runs in a mount namespace of its own in which everything but this
# road's folder is read-only: a save elsewhere then fails as on a read-only
# disk, and the machine stays as it was.
E2E_LAUNCH=(env HOME="$home" XDG_RUNTIME_DIR="$WORK/runtime")
if unshare --mount --propagation private true 2>/dev/null; then
  E2E_LAUNCH+=(unshare --mount --propagation private -- bash -c
    'mount --bind "$1" "$1" && mount -o remount,bind,ro / && shift && exec "$@"' fence "$WORK")
else
  echo "monkey: no mount namespace here; saves outside $WORK are not fenced off" >&2
fi

# program_ended_cleanly <run>: the program has ended with status 0 and left no
# sanitizer report; its log is kept as program-<run>.log.
program_ended_cleanly() {
  local status=0 log="$ARTIFACTS/program-$1.log"
  poll _program_ended || fail "the program is still running"
  wait "$APP_PID" || status=$?
  APP_PID=
  cp "$ARTIFACTS/program.log" "$log"
  if [ "$status" -ne 0 ] || grep -q -E "Sanitizer|runtime error:" "$log"; then
    grep -E -m 5 "Sanitizer|runtime error:" "$log" || true
    echo "the last events:"
    tail -n 15 "$ARTIFACTS/events.txt" | sed 's/^/  /'
    fail "the program ended with status $status (see program-$1.log); seed $seed"
  fi
}

run=0
while :; do
  run=$((run + 1))
  step "program run $run"
  start_from_menu_entry
  wait_window "$APP_NAME" >/dev/null
  wait_control "push button" " FlashCards "
  status=0
  monkey run --seed "$seed" --events "$events" --pid "$APP_PID" --state "$WORK/state.json" \
    --sets "$sets" --home "$home" --log "$ARTIFACTS/program.log" \
    --record "$ARTIFACTS/events.txt" || status=$?
  case $status in
    0) break ;;
    3) program_ended_cleanly "$run" ;;
    *) fail "the monkey found a fault at seed $seed (every event is in events.txt)" ;;
  esac
done

step "the program closed as a user who is done closes it"
monkey close --pid "$APP_PID" || fail "the program did not close"
program_ended_cleanly "$run"
monkey summary --seed "$seed" --state "$WORK/state.json"

step "the program kept nothing for the next run"
# Its own home holds the sets the monkey saved there and nothing in the hidden
# folders where programs keep settings, history and logs; the system's caches
# (fonts) may stay.
kept=$(find "$home" -type f -path "$home/.*" ! -path "$home/.cache/*" | head -n 20)
[ -z "$kept" ] || fail "the program left files for its next run: $kept"
echo "passed"

# shellcheck shell=bash
# Helpers for end-to-end roads: the installed program on a real X display
# (Xvfb with a window manager), driven only by real input (XTEST key and mouse
# events from xdotool). What it shows is read back as a user or a screen reader
# would: window titles from X, the accessibility tree over AT-SPI, screenshots.
# A road script sources this file, calls e2e_session "$@" first, then e2e_begin.
set -euo pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Every wait gives up after this many seconds; the whole road after E2E_TOTAL_TIMEOUT.
STEP_TIMEOUT=${E2E_STEP_TIMEOUT:-20}
APP_NAME=Mnemora
STEP=0
APP_PID=
PIDS=()

# Runs the road in a session bus of its own (the accessibility bus hangs off
# it) and bounded in time: timeout ends the whole process group when it runs out.
e2e_session() {
  if [ -z "${E2E_IN_SESSION:-}" ]; then
    export E2E_IN_SESSION=1
    exec timeout --kill-after=10 "${E2E_TOTAL_TIMEOUT:-180}" \
      dbus-run-session -- bash "$0" "$@"
  fi
}

fail() {
  echo "FAIL at step $STEP: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    import -window root "$ARTIFACTS/failure.png" 2>/dev/null || true
  elif [ -n "${WAYLAND_DISPLAY:-}" ]; then
    wl_screenshot "$ARTIFACTS/failure.png" 2>/dev/null || true
  fi
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    timeout 10 /usr/bin/python3 "$E2E_DIR/a11y.py" dump "$APP_NAME" >"$ARTIFACTS/failure-a11y.txt" 2>&1 || true
  fi
  exit 1
}

step() {
  STEP=$((STEP + 1))
  echo "== step $STEP: $*"
}

# Logical pixels of the program to screen pixels.
px() { awk -v v="$1" -v s="$E2E_SCALE" 'BEGIN { printf "%d", v * s + 0.5 }'; }

# Runs "$@" until it succeeds or STEP_TIMEOUT passes.
poll() {
  local deadline=$((SECONDS + STEP_TIMEOUT))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

_cleanup() {
  local pid
  [ -z "$APP_PID" ] || kill "$APP_PID" 2>/dev/null || true
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -z "${WORK:-}" ] || rm -rf "$WORK"
}

# e2e_begin <artifacts dir> <scale factor>
# Starts a screen of 1280 x 1024 times the scale, a window manager and the
# accessibility bus. Screenshots and logs go to the artifacts folder.
e2e_begin() {
  ARTIFACTS=$1
  E2E_SCALE=$2
  rm -rf "$ARTIFACTS"
  mkdir -p "$ARTIFACTS"
  WORK=$(mktemp -d)
  trap _cleanup EXIT
  trap 'exit 143' TERM INT

  Xvfb -displayfd 3 -screen 0 "$(px 1280)x$(px 1024)x24" -nolisten tcp \
    3>"$WORK/display" >"$ARTIFACTS/xvfb.log" 2>&1 &
  PIDS+=($!)
  poll test -s "$WORK/display" || fail "Xvfb did not start"
  DISPLAY=":$(head -n 1 "$WORK/display")"
  export DISPLAY

  openbox --sm-disable >"$ARTIFACTS/openbox.log" 2>&1 &
  PIDS+=($!)
  poll xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 || fail "no window manager"
  sleep 0.5
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$ARTIFACTS/at-spi.log" 2>&1 &
  PIDS+=($!)
}

# install_program <build dir>: cmake --install into a fresh prefix whose path
# has a blank in it, as a user's home folder may; sets PREFIX and DESKTOP_ENTRY.
install_program() {
  PREFIX="$WORK/installed prefix"
  cmake --install "$1" --prefix "$PREFIX" >"$ARTIFACTS/install.log" 2>&1 ||
    fail "cmake --install failed (see install.log)"
  DESKTOP_ENTRY=$(find "$PREFIX/share/applications" -name '*.desktop' | head -n 1)
  [ -n "$DESKTOP_ENTRY" ] || fail "no desktop entry installed"
}

# desktop_key <key>: the value of a key of the installed desktop entry.
desktop_key() { sed -n "s/^$1=//p" "$DESKTOP_ENTRY" | head -n 1; }

# Starts the program as the menu does: from the entry's Exec line. The string
# escape (\\ for \) comes off first; what is left quotes like the shell's
# double quotes. The entry uses no field codes, so %% is the only % form.
# Qt picks its platform as it does on a desktop, or E2E_PLATFORM's when a road
# sets it. A road may start it through a command of its own (the words of the
# array E2E_LAUNCH, which ends by running the program in the same process).
start_from_menu_entry() {
  local line
  line=$(desktop_key Exec | sed -e 's/\\\\/\\/g' -e 's/%%/%/g')
  [ -n "$line" ] || fail "the desktop entry has no Exec line"
  eval "set -- $line"
  env -u QT_QPA_PLATFORM ${E2E_PLATFORM:+QT_QPA_PLATFORM="$E2E_PLATFORM"} \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_SCALE_FACTOR="$E2E_SCALE" \
    ${E2E_LAUNCH[@]+"${E2E_LAUNCH[@]}"} "$@" >"$ARTIFACTS/program.log" 2>&1 &
  APP_PID=$!
}

# wait_window <title>: prints the id of the visible top-level window with that
# exact title once it is there.
wait_window() {
  local id
  id=$(timeout "$STEP_TIMEOUT" xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) ||
    fail "no window '$1'"
  [ -n "$id" ] || fail "no window '$1'"
  echo "$id"
}

_no_window() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
wait_window_gone() { poll _no_window "$1" || fail "window '$1' is still there"; }

# wait_control <role> <name> and wait_control_gone: an object of the program
# with that accessible role and name (child windows inside the frame are
# "frame" objects named by their caption).
wait_control() {
  /usr/bin/python3 "$E2E_DIR/a11y.py" wait "$APP_NAME" "$1" "$2" --timeout "$STEP_TIMEOUT" ||
    fail "the program shows no $1 '$2'"
}
wait_control_gone() {
  /usr/bin/python3 "$E2E_DIR/a11y.py" wait "$APP_NAME" "$1" "$2" --gone --timeout "$STEP_TIMEOUT" ||
    fail "the program still shows $1 '$2'"
}

# outer_geometry <window>: "x y width height" of the window together with the
# frame the window manager put around it, in screen pixels.
outer_geometry() {
  local info extents x y width height left right top bottom
  info=$(xwininfo -id "$1") || fail "no window $1"
  x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  width=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
  height=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ',')
  read -r left right top bottom <<<"$extents"
  [[ -n $bottom ]] || fail "window $1 has no frame"
  echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}

# expect_centred <window> [width height]: the window with its frame comes to
# stand in the middle of the screen (with that outer size, in the program's
# pixels), give or take the rounding of the frame at a scale factor.
expect_centred() {
  poll _centred "$@" || fail "window $1 with its frame stands at $(outer_geometry "$1"), not centred${2:+ at ${2} x ${3}}"
}
_centred() {
  local x y width height screen_width screen_height slack
  read -r x y width height <<<"$(outer_geometry "$1")"
  screen_width=$(xwininfo -root | awk '/^ *Width:/ {print $NF}')
  screen_height=$(xwininfo -root | awk '/^ *Height:/ {print $NF}')
  slack=$(px 2)
  _near "$x" $(((screen_width - width) / 2)) "$slack" &&
    _near "$y" $(((screen_height - height) / 2)) "$slack" &&
    { [ $# -lt 3 ] || { _near "$width" "$(px "$2")" "$slack" && _near "$height" "$(px "$3")" "$slack"; }; }
}
_near() { [ "$1" -ge $(($2 - $3)) ] && [ "$1" -le $(($2 + $3)) ]; }

# _shown <window>: the window is on the screen, not minimised.
_shown() { xprop -id "$1" WM_STATE | grep -q "window state: Normal"; }

# Gives a window the keyboard, as a click on it in a task bar would.
activate() { timeout "$STEP_TIMEOUT" xdotool windowactivate --sync "$1" || fail "cannot activate $1"; }

# click_at <window> <x> <y>: a left click at a point given in the program's own
# (logical) pixels from the window's top left corner.
click_at() {
  xdotool mousemove --window "$1" --sync "$(px "$2")" "$(px "$3")" click 1 ||
    fail "cannot click at $2,$3 in $1"
}

# key <key>...: key presses as xdotool names them (Return, ctrl+Up, alt+F4).
key() { xdotool key --delay 80 "$@" || fail "cannot press $*"; }

# shift_enter: Shift+Enter as a typist makes it, Enter released before Shift.
# (xdotool key shift+Return lets go of Shift first, and a study window takes
# the release of an Enter without Shift as the end of an answer.)
shift_enter() { xdotool keydown shift key --delay 80 Return keyup shift || fail "cannot press Shift+Enter"; }

# type_text <text>: types the text key by key.
type_text() { xdotool type --delay 80 -- "$1" || fail "cannot type $1"; }

# shot <name> [window]: a screenshot of the screen, or of one window, kept as
# <artifacts>/<step>-<name>.png.
shot() {
  local file
  file="$ARTIFACTS/$(printf '%02d' "$STEP")-$1.png"
  import -window "${2:-root}" "$file" || fail "no screenshot $file"
  echo "   screenshot $file"
}

# same_bytes <expected file> <actual file>
same_bytes() { cmp -- "$1" "$2" || fail "$2 differs from $1"; }

# wait_program_end: the program must end by itself, with exit status 0.
wait_program_end() {
  poll _program_ended || fail "the program is still running"
  local status=0
  wait "$APP_PID" || status=$?
  APP_PID=
  [ "$status" -eq 0 ] || fail "the program ended with status $status (see program.log)"
}
_program_ended() { ! kill -0 "$APP_PID" 2>/dev/null; }

# same_icon <window> <png>: the window's own icon, as a task bar reads it,
# is the picture in that file.
same_icon() {
  /usr/bin/python3 "$E2E_DIR/wm_icon.py" "$1" "$2" || fail "window $1 does not show the icon $2"
}

# centre_of <role> <name>: prints "x y", the centre of that object of the
# program on the screen, in screen pixels, as the accessibility tree tells it.
centre_of() {
  /usr/bin/python3 "$E2E_DIR/a11y.py" centre "$APP_NAME" "$1" "$2" --timeout "$STEP_TIMEOUT" ||
    fail "the program shows no $1 '$2' to click"
}

# click_control <role> <name>: a left click in the middle of that object.
click_control() {
  point_and_click "$(centre_of "$1" "$2")" || fail "cannot click $1 '$2'"
}

# point_and_click "<x> <y>": the mouse comes to the point as a hand moves it,
# the last pixel included (Qt finds what is under the mouse from its moves,
# and a click without one after a modal dialog may find nothing), then clicks.
point_and_click() {
  local x=${1% *} y=${1#* }
  xdotool mousemove --sync $((x - 1)) $((y - 1)) mousemove --sync "$x" "$y" click 1
}

# wait_value <role> <name> <text> [caption]: the object's text, or a counter's
# or gauge's value, becomes that text; with a caption, the object in the child
# window of that caption (two windows may hold objects of the same name).
wait_value() {
  /usr/bin/python3 "$E2E_DIR/a11y.py" value "$APP_NAME" "$1" "$2" "$3" ${4:+--in "$4"} \
    --timeout "$STEP_TIMEOUT" || fail "$1 '$2' does not hold '$3'"
}

# wait_checked <role> <name>: the object is ticked.
wait_checked() {
  /usr/bin/python3 "$E2E_DIR/a11y.py" wait "$APP_NAME" "$1" "$2" --checked --timeout "$STEP_TIMEOUT" ||
    fail "$1 '$2' is not ticked"
}

# close_child <caption>: a click on the close box of the child window with that
# caption, as a user closes it.
close_child() {
  local at
  at=$(/usr/bin/python3 "$E2E_DIR/a11y.py" closebox "$APP_NAME" "$1" --timeout "$STEP_TIMEOUT") ||
    fail "no child window '$1' to close"
  point_and_click "$at" || fail "cannot click the close box of '$1'"
}

# close_child_asking_nothing <caption>: closes a child window that asks no
# question. On a loaded machine a click on the close box just after the window
# was dragged is now and then lost (seen in 2 of 8 runs beside two busy loops,
# never on an idle machine), so an unanswered click is made once more.
close_child_asking_nothing() {
  local try
  for try in 1 2 3; do
    close_child "$1"
    /usr/bin/python3 "$E2E_DIR/a11y.py" wait "$APP_NAME" frame "$1" --gone --timeout 5 && return 0
    echo "   the close box of '$1' did not answer click $try" >&2
  done
  fail "the program still shows frame '$1'"
}

# close_child_asking <caption> <title>: closes a child window that asks a
# question first, and prints the id of the question's window, titled <title>.
# The click on the close box is now and then lost on a loaded machine, as above
# (seen at the second close of the study window in CI); one unanswered within
# a few seconds is made again. A second click cannot ask twice: the question is
# modal, so a click that reaches the close box while it is up does nothing.
close_child_asking() {
  local try id
  for try in 1 2 3; do
    close_child "$1"
    id=$(timeout 5 xdotool search --sync --onlyvisible --name "^$2\$" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    echo "   the close box of '$1' did not answer click $try" >&2
  done
  fail "no window '$2'"
}

# drag_child <caption> <dx> <dy>: drags the child window with that caption by
# its title bar, the mouse moving in small steps as a hand does.
drag_child() {
  local at x y i
  at=$(/usr/bin/python3 "$E2E_DIR/a11y.py" closebox "$APP_NAME" "$1" --timeout "$STEP_TIMEOUT") ||
    fail "no child window '$1' to drag"
  x=$((${at% *} - 100)) y=${at#* }
  xdotool mousemove --sync "$x" "$y" mousedown 1 || fail "cannot grab '$1'"
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $((x + $2 * i / 8)) $((y + $3 * i / 8)) || fail "cannot drag '$1'"
  done
  xdotool mouseup 1 || fail "cannot drop '$1'"
  # Whoever clicks the window next asks where it is: wait until the answer is
  # the new place and holds, or a click lands where the window was.
  poll _settled_away "$1" "$at" || fail "'$1' did not move"
}
_settled_away() {
  local now again
  now=$(/usr/bin/python3 "$E2E_DIR/a11y.py" closebox "$APP_NAME" "$1" --timeout 1) || return 1
  [[ $now != "$2" ]] || return 1
  sleep 0.2
  again=$(/usr/bin/python3 "$E2E_DIR/a11y.py" closebox "$APP_NAME" "$1" --timeout 1) || return 1
  [[ $again == "$now" ]]
}

# maximize <window>: a double click on the window's title bar, which the window
# manager answers by filling the screen with it.
maximize() {
  local x y width top
  x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $NF}')
  y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $NF}')
  width=$(xwininfo -id "$1" | awk '/Width:/ {print $NF}')
  top=$(xprop -id "$1" _NET_FRAME_EXTENTS | awk -F' = ' '{split($2, e, ", "); print e[3]}')
  [[ -n $top && -n $x ]] || fail "window $1 has no title bar"
  xdotool mousemove --sync $((x + width / 2)) $((y - top / 2)) click --repeat 2 --delay 80 1 ||
    fail "cannot double-click the title bar of $1"
  poll _maximized "$1" || fail "window $1 was not maximized"
}
_maximized() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }

# listen: from here on every object of the program that takes the focus is
# written to $HEARD, a line each, as a screen reader hears of it (see a11y.py).
listen() {
  HEARD="$ARTIFACTS/heard.txt"
  : >"$HEARD"
  /usr/bin/python3 -u "$E2E_DIR/a11y.py" listen "$APP_NAME" "$HEARD" \
    >"$WORK/listening" 2>"$ARTIFACTS/listen.log" &
  PIDS+=($!)
  poll grep -q listening "$WORK/listening" || fail "cannot listen on the accessibility bus"
}

# press_hearing <heard> <key>...: presses the keys; the last object to take the
# focus after them must be the one heard, and stay the last for a moment, so
# that no later focus took its place.
press_hearing() {
  local heard=$1 mark
  shift
  mark=$(wc -l <"$HEARD")
  key "$@"
  poll _hears_last "$mark" "$heard" ||
    fail "after $* a screen reader does not hear $heard (heard: $(_heard_since "$mark"))"
}

# still_hearing <heard>: nothing has taken the focus from the object heard last.
still_hearing() {
  poll _hears_last 0 "$1" || fail "a screen reader no longer hears $1 last"
}

_heard_since() { tail -n +$(($1 + 1)) "$HEARD" | paste -s -d '|'; }
_last_heard_since() { tail -n +$(($1 + 1)) "$HEARD" | tail -n 1; }
_hears_last() {
  [[ $(_last_heard_since "$1") == "$2" ]] || return 1
  sleep 0.4
  [[ $(_last_heard_since "$1") == "$2" ]]
}

# start_orca: Orca, Debian's screen reader, on the accessibility bus beside the
# program, with speech off: what it would say goes to its debug file as lines
# "SPEECH OUTPUT: '...'" (with speech on it would wait for a speech server).
# Its settings start from nothing, in a folder of the road's own.
# Orca writes the file a buffer at a time, so it writes a terminal instead,
# which the road copies into the file a line at a time (see a11y.py tty).
start_orca() {
  local terminal
  ORCA_LOG="$ARTIFACTS/orca-debug.txt"
  : >"$ORCA_LOG"
  /usr/bin/python3 "$E2E_DIR/a11y.py" tty "$ORCA_LOG" >"$WORK/orca-tty" &
  PIDS+=($!)
  poll test -s "$WORK/orca-tty" || fail "no terminal for Orca's debug output"
  terminal=$(cat "$WORK/orca-tty")
  mkdir -p "$WORK/orca"
  orca -d speech -u "$WORK/orca" --debug-file "$terminal" >"$ARTIFACTS/orca.log" 2>&1 &
  PIDS+=($!)
  poll grep -q "ORCA: Starting registry" "$ORCA_LOG" || fail "Orca did not start"
}

# What Orca has spoken so far, a line each.
spoken() { sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)' *{.*$/\1/p" "$ORCA_LOG"; }

# says <text> <key>...: presses the keys; Orca must then speak the text (a
# part of one thing it says, as written).
says() {
  local text=$1 mark
  shift
  mark=$(spoken | wc -l)
  key "$@"
  poll _spoke_since "$mark" "$text" ||
    fail "after $* Orca did not say '$text' (it said: $(spoken | tail -n +$((mark + 1)) | paste -s -d '|'))"
}

# said <text>: Orca has spoken the text since the road began.
said() {
  poll _spoke_since 0 "$1" || fail "Orca did not say '$1' (it said: $(spoken | paste -s -d '|'))"
}

_spoke_since() { spoken | tail -n +$(($1 + 1)) | grep -qF -- "$2"; }

# shellcheck shell=bash
# Helpers for a road on Wayland, sourced after lib.sh: the installed program on
# weston's headless backend, a compositor without a screen, which has no X
# server, no xdotool and no keyboard or mouse of its own. The input module
# (weston_input.cpp) gives it both: keys and clicks go through the compositor
# to the window that has the focus, as a real keyboard's and mouse's do.
# Screenshots come from weston's own screenshooter (weston --debug), and the
# program's controls are read over AT-SPI as on X11.

# wayland_begin <artifacts dir> <weston input module>
wayland_begin() {
  ARTIFACTS=$1
  E2E_SCALE=1
  E2E_PLATFORM=wayland
  rm -rf "$ARTIFACTS"
  mkdir -p "$ARTIFACTS"
  WORK=$(mktemp -d)
  trap _cleanup EXIT
  trap 'exit 143' TERM INT

  unset DISPLAY
  export XDG_RUNTIME_DIR="$WORK/runtime" WAYLAND_DISPLAY=mnemora-e2e MNEMORA_E2E_INPUT="$WORK/input"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  mkfifo "$MNEMORA_E2E_INPUT"
  weston --backend=headless-backend.so --use-pixman --debug --idle-time=0 \
    --width=1280 --height=1024 --socket="$WAYLAND_DISPLAY" --modules="$2" \
    >"$ARTIFACTS/weston.log" 2>&1 &
  PIDS+=($!)
  poll _windows_known || fail "weston did not start (see weston.log)"
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$ARTIFACTS/at-spi.log" 2>&1 &
  PIDS+=($!)
}

# _windows_known: the compositor has written its windows to $WORK/windows.
_windows_known() {
  rm -f "$WORK/windows"
  [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || return 1
  wl_input windows "$WORK/windows" || return 1
  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do
    [ -f "$WORK/windows" ] && return 0
    sleep 0.1
  done
  return 1
}

wl_input() { /usr/bin/python3 "$E2E_DIR/wl_input.py" "$@"; }

# wl_window <title>: prints "x y width height" of the window with that title, as
# the compositor placed it, once it is on the screen. The box is the window's
# own, with the frame that Qt draws around it on Wayland.
wl_window() {
  poll _window_listed "$1" >/dev/null ||
    fail "no window '$1' (windows: $(cut -d' ' -f5- "$WORK/windows" 2>/dev/null | paste -s -d '|'))"
  _window_listed "$1"
}
_window_listed() {
  _windows_known || return 1
  local x y width height title
  while read -r x y width height title; do
    if [ "$title" = "$1" ]; then
      echo "$x $y $width $height"
      return 0
    fi
  done <"$WORK/windows"
  return 1
}
wl_window_gone() { poll _no_wl_window "$1" || fail "window '$1' is still there"; }
_no_wl_window() { ! _window_listed "$1" >/dev/null; }

# content_origin <title>: the screen point of the top left of the window's
# content. Qt draws the frame inside the window's box, as wide left as right
# and below, the title bar above; the content's size is the frame object's
# size on the accessibility bus.
content_origin() {
  local outer inner x y width height inner_width inner_height side
  outer=$(wl_window "$1")
  inner=$(/usr/bin/python3 "$E2E_DIR/a11y.py" extents "$APP_NAME" frame "$1" --timeout "$STEP_TIMEOUT") ||
    fail "the program shows no frame '$1'"
  read -r x y width height <<<"$outer"
  read -r _ _ inner_width inner_height <<<"$inner"
  side=$(((width - inner_width) / 2))
  echo "$((x + side)) $((y + height - inner_height - side))"
}

# wl_click_control <role> <name>: a left click in the middle of that control
# of the main window. The program's own idea of where a control stands is in
# its window's pixels: on Wayland no program knows where its window is.
wl_click_control() {
  local at origin
  at=$(centre_of "$1" "$2")
  origin=$(content_origin "$APP_NAME")
  wl_input click $((${origin% *} + ${at% *})) $((${origin#* } + ${at#* })) ||
    fail "cannot click $1 '$2'"
}

# wl_close <title>: a click on the close box that Qt's frame draws at the right
# end of the window's title bar.
wl_close() {
  local outer x y width height
  outer=$(wl_window "$1")
  read -r x y width height <<<"$outer"
  wl_input click $((x + width - 18)) $((y + 15)) || fail "cannot click the close box of '$1'"
}

wl_key() { wl_input key "$@" || fail "cannot press $*"; }
wl_type() { wl_input type "$1" || fail "cannot type $1"; }

# wl_screenshot <file>: the whole screen, as weston's screenshooter takes it.
wl_screenshot() {
  local folder
  folder=$(mktemp -d -p "$WORK")
  (cd "$folder" && weston-screenshooter) >/dev/null 2>&1 || return 1
  mv "$folder"/*.png "$1"
}

# wl_shot <name>: a screenshot kept as <artifacts>/<step>-<name>.png.
wl_shot() {
  SHOT="$ARTIFACTS/$(printf '%02d' "$STEP")-$1.png"
  wl_screenshot "$SHOT" || fail "no screenshot $SHOT"
  echo "   screenshot $SHOT"
}

# colour_at <png> <x> <y>: "r,g,b" of that pixel.
colour_at() {
  convert "$1" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)],%[fx:int(255*p{'"$2"','"$3"'}.g)],%[fx:int(255*p{'"$2"','"$3"'}.b)]' info:
}

# shows_colour <role> <name> <r,g,b>: the last screenshot shows that control of
# the main window in that colour, three quarters across and down it, away from
# the caret and from the mouse pointer left in its middle by a click.
shows_colour() {
  local box origin x y width height colour
  box=$(/usr/bin/python3 "$E2E_DIR/a11y.py" extents "$APP_NAME" "$1" "$2" --timeout "$STEP_TIMEOUT") ||
    fail "the program shows no $1 '$2'"
  read -r x y width height <<<"$box"
  origin=$(content_origin "$APP_NAME")
  colour=$(colour_at "$SHOT" $((${origin% *} + x + width * 3 / 4)) $((${origin#* } + y + height * 3 / 4)))
  [ "$colour" = "$3" ] || fail "the screen shows $1 '$2' in $colour, not $3"
}

_clipboard_holds() { [ "$(timeout 5 wl-paste --no-newline 2>/dev/null)" = "$1" ]; }

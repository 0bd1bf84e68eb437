#!/usr/bin/env bash
# The installed program on Wayland, natively (Qt's Wayland plugin, no X server
# anywhere): started from its menu entry under weston with
# QT_QPA_PLATFORM=wayland, it shows its main window at its size where the
# compositor puts it; an editor takes a card typed with real keys (an accent
# with Ctrl+Up, a line break with Shift+Enter) and a second one through the
# clipboard, from and to another program; the set is saved through Qt's save
# dialog, a study window opens over the editor, the modal About box holds the
# main window until Enter closes it, and the close box of Qt's own frame ends
# the program. What the screen shows is checked on weston's screenshots.
#   wayland.sh <build dir> <artifacts dir> <weston input module>
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
e2e_session "$@"
build=$1
wayland_begin "$2" "$3"
set_file="$WORK/my sets/road.qcd"
mkdir -p "$WORK/my sets"

step "install and start from the menu entry, on Wayland"
install_program "$build"
start_from_menu_entry
main=$(wl_window "$APP_NAME")
read -r x y width height <<<"$main"
wait_control "push button" " FlashCards "
wl_shot started

step "the frame is 601 x 554 with its frame, wherever the compositor put it"
[ "$width $height" = "601 554" ] || fail "the window is $width x $height"
echo "   the compositor put the window at $x,$y"
((x >= 0 && y >= 0 && x + width <= 1280 && y + height <= 1024)) ||
  fail "the window at $x,$y is not wholly on the screen"

step "FlashCards opens FlashCardSet1; a card typed with Ctrl+Up and Shift+Enter"
wl_click_control "push button" " FlashCards "
wait_control frame FlashCardSet1
wl_type cafe
wl_key ctrl+Up
wait_value text "Front of Flashcard" "café"
wl_key Tab
wl_type coffee
wl_key shift+Return
wl_type hot
wait_value text "Back of FlashCard" $'coffee\nhot'
wl_key Return
wait_control "list item" "café -=- coffee↵hot"
wait_value text "Front of Flashcard" ""

step "the clipboard: copied to another program and pasted from one"
wl_type dog
wait_value text "Front of Flashcard" dog
wl_key ctrl+a ctrl+c
copied=$(timeout 10 wl-paste --no-newline) || fail "wl-paste read no clipboard"
[ "$copied" = dog ] || fail "another program reads '$copied' from the clipboard, not dog"
wait_value text "Front of Flashcard" dog
wl-copy --foreground chien >"$ARTIFACTS/wl-copy.log" 2>&1 &
PIDS+=($!)
poll _clipboard_holds chien || fail "wl-copy did not take the clipboard"
wait_value text "Front of Flashcard" dog
# Back from the other program, the user clicks where the text goes.
wl_click_control text "Back of FlashCard"
wl_key ctrl+v
wait_value text "Back of FlashCard" chien
wl_key Return
wait_control "list item" "dog -=- chien"
wl_shot two-cards
shows_colour text "Back of FlashCard" 253,237,219
shows_colour text "Front of Flashcard" 255,255,255

step "Save Set through Qt's save dialog, which takes the keys"
wl_click_control "push button" "Save Set..."
wl_window "Save As" >/dev/null
wl_type "$set_file"
wl_key Return
wl_window_gone "Save As"
wait_control frame road.qcd
printf '%s\r\n' 'caf%E9+-%3D-+coffee%0D%0Ahot' 'dog+-%3D-+chien' >"$WORK/expected.qcd"
same_bytes "$WORK/expected.qcd" "$set_file"

step "Study opens a study window over the editor"
wl_click_control "push button" "Study"
wait_control frame "Study Set"
wait_control "push button" "Open set to study"
wl_shot editor-and-study
shows_colour text "Back" 253,237,219
shows_colour text "Front" 255,255,255

step "the About box is modal: the main window takes no click until Enter closes it"
wl_click_control "push button" "About"
wl_window "About $APP_NAME" >/dev/null
wl_shot about-box
wl_click_control "push button" " FlashCards "
sleep 1
wait_control_gone frame FlashCardSet2
wl_key Return
wl_window_gone "About $APP_NAME"
wl_click_control "push button" " FlashCards "
wait_control frame FlashCardSet2
wait_control_gone frame FlashCardSet3

step "the close box of the frame ends the program"
wl_close "$APP_NAME"
wait_program_end
wl_shot closed
echo "passed"

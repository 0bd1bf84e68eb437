#!/usr/bin/env bash
# A set made, reordered, thinned, saved, opened and studied with the keyboard
# alone, from start-up on, as a user who does not use a mouse meets the
# windows inside the frame, and heard the way a screen reader hears it: after
# every key that moves the focus, and after every dialog closes, the last
# object that took the focus (read over AT-SPI with the names and states the
# program reported) must be the one the user's next keys go to.
#   keyboard_only.sh <build dir> <artifacts dir>
source "$(dirname "$0")/lib.sh"
e2e_session "$@"
build=$1
e2e_begin "$2" 1

set_file="$WORK/my sets/words.qcd"
mkdir -p "$WORK/my sets"

# add_card <front> <back>: typed as a user types a card, front, Tab, back,
# Enter; the keys are back in the front box for the next one.
add_card() {
  type_text "$1"
  press_hearing "text 'Back of FlashCard'" Tab
  type_text "$2"
  press_hearing "text 'Front of Flashcard'" Return
}

# in_dialog <title> <heard after>: once the dialog has the keys (its name box
# heard), types the set's full path and Enter; the focus must then be heard
# back in the window that opened it.
in_dialog() {
  wait_window "$1" >/dev/null
  poll _hears_last 0 "text 'File name:'" || fail "the dialog '$1' has not the keys"
  type_text "$set_file"
  shot "$(echo "$1" | tr ' ' '-')-dialog"
  press_hearing "$2" Return
  wait_window_gone "$1"
}

step "start-up: the keys are on the first tool button, with nothing clicked"
install_program "$build"
listen
start_from_menu_entry
main=$(wait_window "$APP_NAME")
still_hearing "push button ' FlashCards '"
shot started

step "Tab walks the tool bar; F1 shows the About box, and Enter closes it"
press_hearing "push button 'Study'" Tab
press_hearing "push button 'About'" Tab
press_hearing "push button ' FlashCards '" Tab
key F1
wait_window "About Mnemora" >/dev/null
press_hearing "push button ' FlashCards '" Return
wait_window_gone "About Mnemora"

step "Ctrl+Shift+N opens an editor with the keys in its front box"
press_hearing "text 'Front of Flashcard'" ctrl+shift+n
wait_control frame FlashCardSet1

step "the editor takes the keys in its front box; five cards typed"
type_text a
wait_value text "Front of Flashcard" a FlashCardSet1
press_hearing "text 'Back of FlashCard'" Tab
type_text 1
press_hearing "text 'Front of Flashcard'" Return
wait_control frame "FlashCardSet1*"
add_card b 2
add_card c 3
add_card d 4
add_card e 5
wait_control "list item" "e -=- 5"
shot five-cards

step "Tab reaches Add to Set, then the list on its first card"
press_hearing "push button 'Add to Set'" Tab Tab
press_hearing "list item 'a -=- 1' 1 of 5" Tab

step "Down selects the third card and copies it into the boxes"
press_hearing "list item 'c -=- 3' 3 of 5" Down Down
wait_value text "Back of FlashCard" 3 "FlashCardSet1*"
shot third-selected

step "Ctrl+U and Ctrl+D move the card; it is heard in each new place"
press_hearing "list item 'c -=- 3' 2 of 5" ctrl+u
press_hearing "list item 'c -=- 3' 3 of 5" ctrl+d
shot moved

step "Ctrl+Space leaves the card selected, and Delete names the card now in its place"
key ctrl+space
press_hearing "list item 'd -=- 4' 3 of 4" Delete

step "Delete on the last card names the new last card"
press_hearing "list item 'e -=- 5' 4 of 4" End
press_hearing "list item 'd -=- 4' 3 of 3" Delete
shot deleted

step "Tab passes the three buttons and comes round to the front box, with no stop between"
press_hearing "push button 'Delete Card (s)'" Tab
press_hearing "push button 'Move up'" Tab
press_hearing "push button 'Move down'" Tab
press_hearing "text 'Front of Flashcard'" Tab

step "Enter on the focused Move up moves the selected card up"
press_hearing "push button 'Move up'" shift+Tab shift+Tab
key Return
still_hearing "push button 'Move up'"
press_hearing "list item 'd -=- 4' 2 of 3" shift+Tab shift+Tab
shot moved-with-enter

step "Ctrl+S saves through the save dialog; the keys come back to the list"
key ctrl+s
in_dialog "Save As" "list item 'd -=- 4' 2 of 3"
wait_control frame words.qcd
shot saved

step "Ctrl+Shift+T opens a study window; Ctrl+O opens the saved set in it"
press_hearing "text 'Front'" ctrl+shift+t
wait_control frame "Study Set"
key ctrl+o
in_dialog "Open" "text 'Front'"
wait_control frame "Studying words.qcd"
wait_control label "Total Cards: 3"

step "Tab reaches the first option, Space ticks it"
press_hearing "check box 'See front, guess back'" Tab Tab
key space
wait_checked "check box" "See front, guess back"

step "Shift+Tab comes back to Start Session; Enter starts and the keys go to the answer box"
press_hearing "push button 'Start Session'" shift+Tab shift+Tab shift+Tab
press_hearing "text 'Back'" Return
wait_value text "Front" "a "
shot session-started

step "the first card answered right, typed straight into the answer box"
type_text 1
wait_value text "Back" 1
key Return
wait_control notification "Right!"
wait_value "spin button" "Right" 1
wait_value text "Front" "d "
still_hearing "text 'Back'"
shot answered-right

step "the second card answered wrong, and asked again"
type_text 5
key Return
wait_control notification "Wrong"
wait_value "spin button" "Wrong" 1
wait_value text "Back of Flashcard" 4 "Studying words.qcd"
still_hearing "text 'Back'"
shot answered-wrong

step "Ctrl+W asks whether to go on; Y goes on, with the keys back in the answer box"
key ctrl+w
wait_window "Mnemora - Studying" >/dev/null
press_hearing "text 'Back'" y
wait_window_gone "Mnemora - Studying"

step "Ctrl+Tab goes back to the editor, where the list still has the keys"
press_hearing "list item 'd -=- 4' 2 of 3" ctrl+Tab

step "Ctrl+Q closes the program: N ends the session, the saved set asks nothing"
key ctrl+q
wait_window "Mnemora - Studying" >/dev/null
key n
wait_program_end
shot closed
printf 'a+-%%3D-+1\r\nd+-%%3D-+4\r\nb+-%%3D-+2\r\n' >"$WORK/expected.qcd"
same_bytes "$WORK/expected.qcd" "$set_file"
cp "$HEARD" "$ARTIFACTS/heard-at-the-end.txt"
echo "passed"

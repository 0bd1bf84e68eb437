#!/usr/bin/env bash
# A set made, reordered, thinned and studied with the keyboard alone, as a user
# who does not use a mouse meets the windows inside the frame, and heard the way
# a screen reader hears it: after every key that moves the focus, the last
# object that took the focus (read over AT-SPI with the names and states the
# program reported) must be the one the user's next keys go to.
# The tool bar and the open-set button are picture buttons that take no keys,
# so start-up clicks them: both windows and the set studied are opened then.
#   keyboard_only.sh <build dir> <artifacts dir>
source "$(dirname "$0")/lib.sh"
e2e_session "$@"
build=$1
e2e_begin "$2" 1

set_file="$WORK/words.qcd"
printf '%s\r\n' 'cat+-%3D-+chat' 'dog+-%3D-+chien' >"$set_file"

# add_card <front> <back>: typed as a user types a card, front, Tab, back,
# Enter; the keys are back in the front box for the next one.
add_card() {
  type_text "$1"
  press_hearing "text 'Back of FlashCard'" Tab
  type_text "$2"
  press_hearing "text 'Front of Flashcard'" Return
}

step "start-up: Study, a set opened to study, then FlashCards, the only clicks"
install_program "$build"
start_from_menu_entry
main=$(wait_window "$APP_NAME")
wait_control "push button" " FlashCards "
click_control "push button" "Study"
wait_control frame "Study Set"
click_control "push button" "Open set to study"
dialog=$(wait_window "Open")
activate "$dialog"
type_text "$set_file"
key Return
wait_window_gone "Open"
wait_control frame "Studying words.qcd"
click_control "push button" " FlashCards "
wait_control frame FlashCardSet1
listen
shot started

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

step "Ctrl+Tab goes to the study window; Tab reaches the first option, Space ticks it"
press_hearing "text 'Front'" ctrl+Tab
press_hearing "check box 'See front, guess back'" Tab Tab
key space
wait_checked "check box" "See front, guess back"

step "Shift+Tab comes back to Start Session; Enter starts and the keys go to the answer box"
press_hearing "push button 'Start Session'" shift+Tab shift+Tab shift+Tab
press_hearing "text 'Back'" Return
wait_value text "Front" "cat "
shot session-started

step "the first card answered right, typed straight into the answer box"
type_text chat
wait_value text "Back" chat
key Return
wait_control label "Right!"
wait_value "spin button" "Right" 1
wait_value text "Front" "dog "
still_hearing "text 'Back'"
shot answered-right

step "the second card answered wrong, and asked again"
type_text chat
key Return
wait_control label "Wrong"
wait_value "spin button" "Wrong" 1
wait_value text "Back of Flashcard" chien "Studying words.qcd"
still_hearing "text 'Back'"
shot answered-wrong

step "Alt+F4 closes the frame: N ends the session, N drops the unsaved set"
key alt+F4
question=$(wait_window "Mnemora - Studying")
activate "$question"
key n
wait_window_gone "Mnemora - Studying"
confirm=$(wait_window "Confirm")
activate "$confirm"
shot save-question
key n
wait_program_end
shot closed
cp "$HEARD" "$ARTIFACTS/heard-at-the-end.txt"
echo "passed"

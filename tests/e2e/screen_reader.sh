#!/usr/bin/env bash
# The whole road with the keyboard alone and Orca, Debian's screen reader,
# running beside the program, as a blind user meets it: after each key, Orca
# must have said what the keys went to, the control's name with its role, a
# row of the card list with its card, and "Right!" or "Wrong" once an answer
# is judged; after each dialog closes, the control the keys are back in.
#   screen_reader.sh <build dir> <artifacts dir>
source "$(dirname "$0")/lib.sh"
e2e_session "$@"
build=$1
e2e_begin "$2" 1

set_file="$WORK/my sets/road.qcd"
mkdir -p "$WORK/my sets"

# card <front> <back>: typed as a user types a card, each box heard as the keys
# come to it.
card() {
  type_text "$1"
  says "Back of FlashCard text" Tab
  type_text "$2"
  says "Front of Flashcard text" Return
}

# in_dialog <key> <title> <heard after>: the key opens the file dialog; the
# path is typed once Orca has read the dialog's name box, then Enter, and the
# control the keys are back in must be heard.
in_dialog() {
  says "File name: text." "$1"
  wait_window "$2" >/dev/null
  type_text "$set_file"
  says "$3" Return
  wait_window_gone "$2"
}

step "start-up: Orca reads the main window and the button the keys are on"
install_program "$build"
start_orca
start_from_menu_entry
wait_window "$APP_NAME" >/dev/null
said "Mnemora frame."
said " FlashCards  push button."
said "New/Edit Flashcard set (Ctrl+Shift+N)"
shot started

step "Ctrl+Shift+N opens an editor; its front box is heard"
says "Front of Flashcard text" ctrl+shift+n
said "FlashCardSet1"

step "three cards: an accent made with Ctrl+Up, a line break with Shift+Enter"
type_text cafe
key ctrl+Up
says "Back of FlashCard text" Tab
type_text coffee
shift_enter
type_text hot
says "Front of Flashcard text" Return
card dog chien
card "le chat" "the cat"
wait_control frame "FlashCardSet1*"
shot three-cards

step "Tab goes to Add to Set, then to the list, heard on its first card"
says "Add to Set push button." Tab Tab
says "café -=- coffee↵hot." Tab
says "dog -=- chien." Down

step "Ctrl+S saves through the save dialog, and the card row is heard again"
in_dialog ctrl+s "Save As" "dog -=- chien."
wait_control frame road.qcd
shot saved

step "Ctrl+Shift+T opens a study window; Ctrl+O opens the saved set in it"
says "Front read only text." ctrl+shift+t
in_dialog ctrl+o "Open" "Front read only text."
wait_control frame "Studying road.qcd"

step "the first option ticked with Space, then Start Session with Enter"
says "See front, guess back check box" Tab Tab
says "checked" space
says "Start Session push button" shift+Tab shift+Tab shift+Tab
says "Back text" Return
wait_value text "Front" "caf"$'\xc3\xa9'" "

step "one answer right, then the next card wrong twice, each verdict heard"
type_text coffee
shift_enter
type_text hot
says "Right!" Return
type_text cat
says "Wrong" Return
type_text cat
says "Wrong" Return
shot answered

step "Ctrl+W asks whether to go on; Y goes on and the answer box is heard"
says "alert Mnemora - Studying." ctrl+w
said "Yes push button."
says "Back text." y

step "Ctrl+Q closes the program; N answers the question and ends it"
says "alert Mnemora - Studying." ctrl+q
key n
wait_program_end
spoken >"$ARTIFACTS/orca-speech.txt"
echo "passed"

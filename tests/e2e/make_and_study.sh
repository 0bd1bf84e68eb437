#!/usr/bin/env bash
# A set made and studied as a user does it, with real keys and clicks only:
# type three cards in an editor (an accent made with Ctrl+Up, a line break made
# with Shift+Enter), save them through the save dialog, study the file in a
# study window (one answer right, one wrong), close everything; then the file
# must hold exactly the expected bytes.
#   make_and_study.sh <build dir> <artifacts dir> [readme screenshot]
# With a third argument the main window with an editor and a study window is
# also kept as that picture.
source "$(dirname "$0")/lib.sh"
e2e_session "$@"
build=$1
readme_shot=${3:-}
e2e_begin "$2" 1

# The file dialogs are Qt's own: their file name box has the focus and takes a
# full path. The folder has a blank in its name, as a user's folders may.
sets="$WORK/my sets"
mkdir -p "$sets"
set_file="$sets/road.qcd"

# choose_file <dialog title>: types the full path of the set file into the
# dialog and confirms it with Enter.
choose_file() {
  local dialog
  dialog=$(wait_window "$1")
  activate "$dialog"
  type_text "$set_file"
  shot "$(echo "$1" | tr ' ' '-')-dialog"
  key Return
  wait_window_gone "$1"
}

step "install and start from the menu entry"
install_program "$build"
start_from_menu_entry
main=$(wait_window "$APP_NAME")
wait_control "push button" " FlashCards "
shot started

step "FlashCards opens FlashCardSet1"
click_control "push button" " FlashCards "
wait_control frame FlashCardSet1
click_control text "Front of Flashcard"
shot editor-opened

step "a front with Ctrl+Up and a back with Shift+Enter"
type_text cafe
key ctrl+Up
wait_value text "Front of Flashcard" "café"
key Tab
type_text coffee
shift_enter
type_text hot
wait_value text "Back of FlashCard" $'coffee\nhot'
shot first-card-typed

step "Enter adds the card to the list and marks the set changed"
key Return
wait_control frame "FlashCardSet1*"
wait_control "list item" "café -=- coffee↵hot"
wait_value text "Front of Flashcard" ""
wait_value text "Back of FlashCard" ""
shot first-card-added

step "two more cards, a slip mended with Backspace"
type_text dogg
key BackSpace
wait_value text "Front of Flashcard" "dog"
key Tab
type_text chien
key Return
type_text "le chat"
key Tab
type_text "the cat"
key Return
wait_value text "Back of FlashCard" ""
shot three-cards

step "Save Set through the save dialog"
click_control "push button" "Save Set..."
choose_file "Save As"
wait_control frame road.qcd
shot saved

step "the close box closes the saved editor without a question"
close_child road.qcd
wait_control_gone frame road.qcd
shot editor-closed

step "Study opens the saved set through the open dialog"
click_control "push button" "Study"
wait_control frame "Study Set"
click_control "push button" "Open set to study"
choose_file "Open"
wait_control frame "Studying road.qcd"
wait_control notification "Set Loaded. Set Options then click Start Session"
wait_control label "Total Cards: 3"
shot set-loaded

# A card's front keeps the blank before the separator of its card line.
step "See front, guess back; Start Session asks the first card"
click_control "check box" "See front, guess back"
wait_checked "check box" "See front, guess back"
click_control "push button" "Start Session"
wait_value text "Front" "café "
wait_control label "Current: 1"
shot session-started

step "the first card answered right"
click_control text "Back"
type_text coffee
shift_enter
type_text hot
wait_value text "Back" $'coffee\nhot'
key Return
wait_control notification "Right!"
wait_value "spin button" "Right" 1
wait_value "progress bar" "Percent Correct" 100
wait_value text "Back of Flashcard" $'coffee\nhot'
wait_value text "Front" "dog "
wait_control label "Current: 2"
shot answered-right

step "the second card answered wrong, and asked again"
type_text cat
key Return
wait_control notification "Wrong"
wait_value "spin button" "Wrong" 1
wait_value "progress bar" "Percent Correct" 50
wait_value text "Back of Flashcard" chien
wait_value text "Front" "dog "
shot answered-wrong

if [ -n "$readme_shot" ]; then
  step "the set in an editor beside the study window, for the README"
  maximize "$main"
  click_control "push button" " FlashCards "
  wait_control frame FlashCardSet2
  click_control "push button" "Open Set"
  choose_file "Open"
  wait_control frame road.qcd
  # Dragged by its title bar to the right of the study window.
  drag_child road.qcd 560 -24
  shot editor-and-study
  # The top left of the frame, where the two windows stand; the rest is empty.
  import -window "$main" -crop 1045x455+0+0 +repage "$readme_shot" ||
    fail "no screenshot $readme_shot"
  close_child_asking_nothing road.qcd
fi

step "closing the study window asks; Yes continues the session"
question=$(close_child_asking "Studying road.qcd" "Mnemora - Studying")
activate "$question"
shot continue-question
key Return
wait_window_gone "Mnemora - Studying"
wait_control frame "Studying road.qcd"
wait_value text "Front" "dog "

step "closing it again and No closes it"
question=$(close_child_asking "Studying road.qcd" "Mnemora - Studying")
activate "$question"
click_control "push button" "No"
wait_window_gone "Mnemora - Studying"
wait_control_gone frame "Studying road.qcd"
shot study-closed

step "Alt+F4 closes the frame and ends the program"
activate "$main"
key alt+F4
wait_program_end
shot closed

step "the set file holds the three cards, encoded, with CR LF line ends"
printf '%s\r\n' 'caf%E9+-%3D-+coffee%0D%0Ahot' 'dog+-%3D-+chien' 'le+chat+-%3D-+the+cat' \
  >"$WORK/expected.qcd"
same_bytes "$WORK/expected.qcd" "$set_file"
cp "$set_file" "$ARTIFACTS/road.qcd"
echo "passed"

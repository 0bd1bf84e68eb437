#!/usr/bin/env bash
# The main window as a user meets it: start from the menu entry, open an editor
# window and a study window from the tool bar, show the About box and close it
# with Enter, close the frame with Alt+F4.
#   main_window.sh <build dir> <artifacts dir> [scale factor]
source "$(dirname "$0")/lib.sh"
e2e_session "$@"
build=$1
e2e_begin "$2" "${3:-1}"

# Tool-button centres in the main window: the bar stands at (392, 2) with a
# two-pixel edge, and its buttons are 65 x 36.
button_x() { echo $((392 + 2 + $1 * 65 + 32)); }
button_y=22

step "install and start from the menu entry"
install_program "$build"
start_from_menu_entry
main=$(wait_window "$APP_NAME")
wait_control "push button" " FlashCards "
wm_class=$(xprop -id "$main" WM_CLASS)
[[ $wm_class == *"\"$(desktop_key StartupWMClass)\""* ]] ||
  fail "the window's $wm_class does not match the entry's StartupWMClass"
for size in 32 64; do
  same_icon "$main" "$PREFIX/share/icons/hicolor/${size}x${size}/apps/$(desktop_key Icon).png"
done
shot screen
shot main-window "$main"

step "the frame is 601 x 554 with the window manager's frame around it, centred"
expect_centred "$main" 601 554

step "FlashCards opens FlashCardSet1"
click_at "$main" "$(button_x 0)" "$button_y"
wait_control frame FlashCardSet1
shot editor-opened

step "Study opens a study window"
click_at "$main" "$(button_x 1)" "$button_y"
wait_control frame "Study Set"
shot study-opened

step "About shows the About box"
click_at "$main" "$(button_x 2)" "$button_y"
about=$(wait_window "About $APP_NAME")
activate "$about"
shot screen
shot about-box "$about"

step "the About box stands centred; minimised, it comes back with the frame"
expect_centred "$about"
xdotool windowminimize "$about" || fail "cannot minimise the About box"
poll _shown "$about" || fail "the About box stays minimised"
poll _shown "$main" || fail "the frame stays minimised"
activate "$about"
shot about-back

step "Enter closes the About box"
key Return
wait_window_gone "About $APP_NAME"
shot about-closed

step "Alt+F4 closes the frame and ends the program"
activate "$main"
key alt+F4
wait_program_end
shot closed
echo "passed"

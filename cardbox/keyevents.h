#pragma once

#include <QKeyEvent>

#include "accent/keys.h"

namespace mnemora {

// The Windows virtual-key code of the key, as the windows' key handlers expect
// it; 0 for a key that has none (letters of other layouts, dead keys). Symbol
// keys get the codes of a US keyboard, shifted or not.
VirtualKey VirtualKeyOf(const QKeyEvent& event);

ShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);

// What a keystroke types into a card box. Enter, Backspace, Escape and
// Ctrl+letter are derived from the key, because on X11 their events carry no
// text; other text counts as typed unless it is a control code or Ctrl without
// Alt is held, and BytesFromInput decides whether a set file can store it.
struct TypedChar {
  enum class Kind {
    None,       // the key types nothing
    Byte,       // the key types `byte`
    Unstorable  // the key types text that a set file cannot store
  };
  Kind kind = Kind::None;
  char byte = 0;
};
TypedChar TypedCharOf(const QKeyEvent& event);

}  // namespace mnemora

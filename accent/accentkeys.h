#pragma once

#include "accent/cardbox.h"
#include "accent/keys.h"

namespace mnemora {

// Ctrl+Up or Ctrl+Down (exactly Ctrl held) turns the last typed character into
// the next variant of its group: the key-down step every card text box runs
// first. It acts only when the character just before the caret is the one the
// box's Tag holds, replaces that character alone, leaves the caret right after
// it, sets Tag to the new character (as a signed byte widened to int) and
// swallows the key (key = 0) so the caret does not also move a line. Otherwise,
// and in a read-only box, it changes nothing and leaves the key alone.
void AccentKeyDown(CardBox& box, VirtualKey& key, ShiftState shift);

}  // namespace mnemora

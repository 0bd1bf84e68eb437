#include "accent/accentkeys.h"

#include <string>
#include <utility>

#include "accent/accenttable.h"

namespace mnemora {

void AccentKeyDown(CardBox& box, VirtualKey& key, ShiftState shift) {
  if (!shift.OnlyCtrl() || (key != kKeyUp && key != kKeyDown)) return;
  if (box.ReadOnly()) return;
  const char last = static_cast<char>(box.Tag() & 0xFF);
  const char next = CycleAccentChar(last);
  if (next == last) return;
  // The character to change is the one the user just typed, which stands right
  // before the caret; if the caret was moved away since, nothing is changed.
  std::string text = box.Text();
  const int caret = box.SelStart();
  if (caret <= 0 || caret > static_cast<int>(text.size())) return;
  if (text[caret - 1] != last) return;
  text[caret - 1] = next;
  box.TakeText(std::move(text));
  box.SetSelStart(caret);
  box.SetTag(static_cast<signed char>(next));
  key = 0;
}

}  // namespace mnemora

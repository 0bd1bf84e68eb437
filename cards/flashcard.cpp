#include "cards/flashcard.h"

namespace mnemora {

FlashCard ParseCardLine(std::string_view line) {
  const std::size_t mark = line.find(kCardMark);
  if (mark == std::string_view::npos) {
    // Without a mark the whole line is the front, and the back is what follows
    // the first three bytes, as if a mark stood at the very start.
    return FlashCard(line, line.size() > 3 ? line.substr(3) : std::string_view());
  }
  const std::size_t back_start = mark + kCardMark.size() + 1;
  return FlashCard(line.substr(0, mark),
                   back_start < line.size() ? line.substr(back_start) : std::string_view());
}

int AttachCards(LineList& list) {
  int count = 0;
  for (int i = 0; i < list.Count(); ++i) {
    if (list.Object(i) != nullptr) continue;
    list.SetObject(i, std::make_unique<FlashCard>(ParseCardLine(list.Text(i))));
    ++count;
  }
  return count;
}

FlashCard* CardAt(const LineList& list, int i) { return list.Object(i); }

int FreeCards(LineList& list) {
  int count = 0;
  for (int i = 0; i < list.Count(); ++i) {
    if (list.TakeObject(i)) ++count;
  }
  return count;
}

}  // namespace mnemora

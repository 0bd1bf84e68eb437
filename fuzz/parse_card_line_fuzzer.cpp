// Every text parses into a card whose front starts the line and whose back ends
// it, and a line composed as the editor composes it splits back into its sides.
#include <cstdint>
#include <string>
#include <string_view>

#include "cards/flashcard.h"
#include "fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using mnemora::fuzz::Check;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const mnemora::FlashCard card = mnemora::ParseCardLine(line);
  Check(line.starts_with(card.Front), "the front is a prefix of the line");
  Check(line.ends_with(card.Back), "the back is a suffix of the line");
  Check(card.Front.find(mnemora::kCardMark) == std::string::npos, "the front holds no mark");
  Check(card.Misses == 0, "a new card has no misses");

  // The first byte chooses where the input splits into a front and a back.
  if (size == 0) return 0;
  const std::string_view rest = line.substr(1);
  const std::size_t cut = static_cast<unsigned char>(line[0]) % (rest.size() + 1);
  const std::string_view front = rest.substr(0, cut);
  const std::string_view back = rest.substr(cut);
  if (front.find(mnemora::kCardMark) != std::string_view::npos) return 0;
  // The card views its line, so the line is kept while the card is looked at.
  const std::string composed_line =
      std::string(front) + std::string(mnemora::kCardSeparator) + std::string(back);
  const mnemora::FlashCard composed = mnemora::ParseCardLine(composed_line);
  Check(composed.Front == std::string(front) + " ", "the front comes back with its blank");
  Check(composed.Back == back, "the back comes back as it was");
  return 0;
}

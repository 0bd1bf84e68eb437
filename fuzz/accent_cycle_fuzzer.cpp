// Every character is found where the table holds it or not at all, and
// cycling it comes back to where it started within the longest group of seven,
// whatever the bits above its low byte.
#include <cstdint>
#include <cstring>

#include "accent/accenttable.h"
#include "fuzz/check.h"

namespace mnemora::fuzz {
namespace {

void CheckCharacter(char c, int wide) {
  const int position = FindAccentChar(c);
  Check(position == -1 || (position >= 0 && position < static_cast<int>(sizeof(AccentTable)) &&
                           AccentTable[position] == c),
        "a found character stands at its position");
  Check((position >= 0) == (std::memchr(AccentTable, c, sizeof(AccentTable)) != nullptr),
        "every character of the table is found");

  char walk = c;
  int steps = 0;
  do {
    walk = CycleAccentChar(walk);
    ++steps;
    Check((FindAccentChar(walk) >= 0) == (position >= 0), "a cycle stays in or out of the table");
  } while (walk != c && steps < 7);
  Check(walk == c, "a cycle comes back within seven steps");
  Check(CycleAccentChar(wide) == CycleAccentChar(c), "only the low byte counts");
}

}  // namespace
}  // namespace mnemora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each four bytes are one int as a caller might widen a character; its low
  // byte is the character.
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    std::int32_t wide;
    std::memcpy(&wide, data + i, 4);
    mnemora::fuzz::CheckCharacter(static_cast<char>(wide & 0xFF), wide);
  }
  return 0;
}

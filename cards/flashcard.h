#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "cards/linelist.h"

namespace mnemora {

// One card as the study window works on it. Misses counts wrong minus right
// answers for as long as the set stays open; it is never stored in a file.
//
// A set opens with up to millions of records at once, so a record copies
// nothing: its sides are views into the text it was parsed from. The records
// that AttachCards makes view their line list's storage, which keeps every text
// in place for as long as the list lives (see LineList for when they are made).
class FlashCard {
 public:
  FlashCard(std::string_view front, std::string_view back) : Front(front), Back(back) {}

  // Records come from large shared blocks rather than one allocation each.
  static void* operator new(std::size_t size);
  static void operator delete(void* record, std::size_t size) noexcept;

  std::string_view Front;
  std::string_view Back;
  std::int32_t Misses = 0;
};

// The separator the editor writes between the two sides of a card line.
inline constexpr std::string_view kCardSeparator = " -=- ";
// Only these three bytes are searched for when a card line is split.
inline constexpr std::string_view kCardMark = "-=-";

// Splits a card line at its first "-=-". The byte right after the mark is
// always dropped (the blank of the separator in an editor-made line), and the
// front keeps the blank before the mark. The record views `line`, which must
// outlive it: a temporary string would not.
FlashCard ParseCardLine(std::string_view line);
FlashCard ParseCardLine(std::string&& line) = delete;

// The record for a line that a LineList stores, as AttachCards makes it.
std::unique_ptr<FlashCard> RecordOfStoredLine(std::string_view line);

// Builds a record for every line that has none; returns how many it built.
int AttachCards(LineList& list);

// The record of line i, or nullptr for a line without one. Throws IndexError.
FlashCard* CardAt(const LineList& list, int i);

// Destroys every record of the list; returns how many there were.
int FreeCards(LineList& list);

}  // namespace mnemora

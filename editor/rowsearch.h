#pragma once

#include <QStringView>
#include <array>
#include <string_view>
#include <vector>

namespace mnemora {

// Whether a row's text starts with what the user typed into the list, by the
// rule of Qt's item views: every typed character against the row's character
// in the same place, both case-folded, so "é" finds "École" and "e" does not.
// It is answered from the card line's bytes, as its row would show them (a
// line break is one character), without making the row's text: a million rows
// are looked through within a frame.
class RowPrefix {
 public:
  explicit RowPrefix(QStringView typed);

  bool Starts(std::string_view line) const {
    if (line.empty()) return folded_.empty();
    return MayStart(static_cast<unsigned char>(line.front())) && StartsFromFirst(line);
  }
  // False when no line that starts with the byte can match; an empty line
  // counts as starting with 0.
  bool MayStart(unsigned char first) const { return first_[first]; }

 private:
  bool StartsFromFirst(std::string_view line) const;

  std::vector<char32_t> folded_;
  // The bytes a matching line can start with, 0 also for an empty line.
  std::array<bool, 256> first_{};
};

}  // namespace mnemora

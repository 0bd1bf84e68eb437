#include "cardbox/boxlayout.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace mnemora {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The bytes that can end a row other than by their width.
constexpr bool IsSpecial(unsigned char byte) {
  return byte == ' ' || byte == '\t' || byte == '-' || byte == '\r';
}

bool IsLineBreak(std::string_view text, std::size_t at) {
  return at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n';
}

constexpr std::uint64_t kBlanks = 0x2020202020202020;

// 0x80 in each byte of the result whose byte in `v` is zero, and nothing else.
std::uint64_t ZeroBytes(std::uint64_t v) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  return ~(((v & kLow7) + kLow7) | v | kLow7);
}

}  // namespace

void BoxLayout::SetMetrics(const Metrics& metrics) {
  metrics_ = metrics;
  for (std::int32_t& advance : metrics_.advance) advance = std::max(advance, 1);
  metrics_.tab_stop = std::max(metrics_.tab_stop, 1);
  for (int byte = 0; byte < 256; ++byte) {
    passing_[static_cast<std::size_t>(byte)] =
        Stops(byte) ? kStops : metrics_.advance[static_cast<std::size_t>(byte)];
  }
  double letters = 0;
  for (char c = 'a'; c <= 'z'; ++c) letters += metrics_.advance[static_cast<unsigned char>(c)];
  typical_advance_ = letters / 26;
}

std::int64_t BoxLayout::Advance(unsigned char byte, std::int64_t x) const {
  if (byte == '\t') return (x / metrics_.tab_stop + 1) * metrics_.tab_stop - x;
  return metrics_.advance[byte];
}

// Each row is one pass over its bytes; a word that does not fit is looked at
// again on the next row, so no byte is looked at more than twice. Eight bytes
// at a time go by at once while none of them can end the row: their widths
// together stay within it, and none is a tab, a CR or a hyphen. Of those only
// a blank leaves a mark, the place after it where the row may wrap. Byte by
// byte, a card of a gigabyte took three seconds to lay out here.
BoxLayout::Row BoxLayout::LayOut(std::string_view text, std::size_t start,
                                 std::int32_t width) const {
  constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max() / 4;
  const std::int64_t limit = width > 0 ? width : kNoLimit;
  std::int64_t x = 0;
  std::size_t wrap = start;  // after the last blank or hyphen; `start` while there is none
  std::size_t i = start;
  while (i < text.size()) {
    for (; i + 8 <= text.size(); i += 8) {
      const auto* b = reinterpret_cast<const unsigned char*>(text.data() + i);
      const std::int64_t widths = passing_[b[0]] + passing_[b[1]] + passing_[b[2]] +
                                  passing_[b[3]] + passing_[b[4]] + passing_[b[5]] +
                                  passing_[b[6]] + passing_[b[7]];
      if (widths >= kStops || x + widths > limit) break;
      std::uint64_t block = 0;
      std::memcpy(&block, b, 8);
      x += widths;
      if (const std::uint64_t blanks = ZeroBytes(block ^ kBlanks)) {
        wrap = i + static_cast<std::size_t>(63 - std::countl_zero(blanks)) / 8 + 1;
      }
    }
    for (const std::size_t end = std::min(text.size(), i + 8); i < end; ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      const std::int64_t advance = metrics_.advance[byte];
      if (!IsSpecial(byte)) {
        if (x + advance > limit && i > start) return {wrap > start ? wrap : i, i};
        x += advance;
        continue;
      }
      if (IsLineBreak(text, i)) return {i + 2, i + 1};
      if (byte == ' ' || byte == '\t') {
        // Blanks hang past the edge, but no further than another row's width:
        // a megabyte of blanks is many rows, not one that every caret move walks.
        if (x >= 2 * limit && i > start) return {i, i};
        x += Advance(byte, x);
        wrap = i + 1;
        continue;
      }
      if (x + advance > limit && i > start) {
        // A CR was looked at together with the byte after it.
        return {wrap > start ? wrap : i, byte == '\r' ? i + 1 : i};
      }
      x += advance;
      if (byte == '-' && i + 1 < text.size() && !IsDigit(text[i + 1])) wrap = i + 1;
    }
  }
  return {kToEnd, text.size()};
}

// Rows are laid out aside and then take the place of the old ones, so that a
// text too long for the memory left leaves the layout as it was. Room for
// about as many rows as the text will take is made at once: a vector that
// doubled its way to the rows of a card of a gigabyte held twice their memory
// for a moment, and copied them over and again.
void BoxLayout::Reset(std::string_view text, std::int32_t width) {
  Starts starts;
  starts.reserve(ExpectedRows(text.size(), width));
  starts.push_back(0);
  for (std::size_t start = 0;;) {
    start = LayOut(text, start, width).next;
    if (start == kToEnd) break;
    starts.push_back(static_cast<std::uint32_t>(start));
  }
  width_ = width;
  starts_.swap(starts);
}

std::size_t BoxLayout::ExpectedRows(std::size_t bytes, std::int32_t width) const {
  if (width <= 0) return 1;
  // A quarter more than rows filled to the edge with letters of the usual
  // width: rows end at blanks, and a line ends its row.
  const double rows = static_cast<double>(bytes) * typical_advance_ / width * 1.25;
  return std::min(bytes, static_cast<std::size_t>(rows)) + 1;
}

bool BoxLayout::Overflows(std::string_view text, std::int32_t width, int rows) const {
  std::size_t start = 0;
  for (int row = 0; row < rows; ++row) {
    start = LayOut(text, start, width).next;
    if (start == kToEnd) return false;
  }
  return true;
}

void BoxLayout::Replace(std::string_view text, std::size_t at, std::size_t removed,
                        std::size_t inserted) {
  // A row's layout depends only on its start and the bytes it looked at, and
  // the rows look further the later they start. So the rows before the first
  // one that looked at `at` stay as they were, and so do the rows after the
  // edit from the first one that starts where an old row started.
  int first = RowOf(at);
  while (first > 0 && LayOut(text, Start(first - 1)).reach >= at) --first;
  const std::size_t settled = at + inserted;
  const auto shift = [&](std::size_t old) { return old + inserted - removed; };
  std::vector<std::uint32_t> fresh;
  const auto kept = static_cast<std::size_t>(first) + 1;
  std::size_t old = kept;
  for (std::size_t start = Start(first);;) {
    start = LayOut(text, start).next;
    if (start == kToEnd) {
      old = starts_.size();
      break;
    }
    if (start >= settled) {
      while (old < starts_.size() && shift(starts_[old]) < start) ++old;
      if (old < starts_.size() && shift(starts_[old]) == start) break;
    }
    fresh.push_back(static_cast<std::uint32_t>(start));
  }
  // The fresh rows take the place of the stale ones [kept, old). Room for
  // more of them is made first, the one step that may fail; the rest cannot.
  const std::size_t stale = old - kept;
  const auto from = starts_.begin() + static_cast<std::ptrdiff_t>(kept);
  if (fresh.size() > stale) {
    starts_.insert(from + static_cast<std::ptrdiff_t>(stale), fresh.size() - stale, 0);
  } else {
    starts_.erase(from + static_cast<std::ptrdiff_t>(fresh.size()),
                  from + static_cast<std::ptrdiff_t>(stale));
  }
  for (std::size_t row = kept + fresh.size(); row < starts_.size(); ++row) {
    starts_[row] = static_cast<std::uint32_t>(shift(starts_[row]));
  }
  std::copy(fresh.begin(), fresh.end(), starts_.begin() + static_cast<std::ptrdiff_t>(kept));
}

std::size_t BoxLayout::End(std::string_view text, int row) const {
  if (row + 1 >= Count()) return text.size();
  const std::size_t next = Start(row + 1);
  return next >= 2 && IsLineBreak(text, next - 2) ? next - 2 : next;
}

bool BoxLayout::EndsLine(std::string_view text, int row) const {
  return row + 1 >= Count() || End(text, row) != Start(row + 1);
}

int BoxLayout::RowOf(std::size_t position) const {
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
  return static_cast<int>(after - starts_.begin()) - 1;
}

std::int64_t BoxLayout::X(std::string_view text, int row, std::size_t position) const {
  std::int64_t x = 0;
  for (std::size_t i = Start(row); i < position; ++i) {
    x += Advance(static_cast<unsigned char>(text[i]), x);
  }
  return x;
}

std::size_t BoxLayout::PositionAt(std::string_view text, int row, std::int64_t x) const {
  const std::size_t start = Start(row);
  const std::size_t end = End(text, row);
  const std::size_t last = EndsLine(text, row) ? end : std::max(start, end - 1);
  std::int64_t left = 0;
  for (std::size_t i = start; i < last; ++i) {
    const std::int64_t advance = Advance(static_cast<unsigned char>(text[i]), left);
    if (x < left + advance / 2) return i;
    left += advance;
  }
  return last;
}

}  // namespace mnemora

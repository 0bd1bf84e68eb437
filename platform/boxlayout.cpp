#include "platform/boxlayout.h"

#include <algorithm>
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

}  // namespace

void BoxLayout::SetMetrics(const Metrics& metrics) {
  metrics_ = metrics;
  for (std::int32_t& advance : metrics_.advance) advance = std::max(advance, 1);
  metrics_.tab_stop = std::max(metrics_.tab_stop, 1);
}

std::int64_t BoxLayout::Advance(unsigned char byte, std::int64_t x) const {
  if (byte == '\t') return (x / metrics_.tab_stop + 1) * metrics_.tab_stop - x;
  return metrics_.advance[byte];
}

// Each row is one pass over its bytes; a word that does not fit is looked at
// again on the next row, so no byte is looked at more than twice.
BoxLayout::Row BoxLayout::LayOut(std::string_view text, std::size_t start,
                                 std::int32_t width) const {
  constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max() / 4;
  const std::int64_t limit = width > 0 ? width : kNoLimit;
  std::int64_t x = 0;
  std::size_t wrap = start;  // after the last blank or hyphen; `start` while there is none
  for (std::size_t i = start; i < text.size(); ++i) {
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
  return {kToEnd, text.size()};
}

void BoxLayout::Reset(std::string_view text, std::int32_t width) {
  width_ = width;
  starts_.assign(1, 0);
  for (std::size_t start = 0;;) {
    start = LayOut(text, start).next;
    if (start == kToEnd) break;
    starts_.push_back(static_cast<std::uint32_t>(start));
  }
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
  auto old = static_cast<std::size_t>(first) + 1;
  for (std::size_t start = Start(first);;) {
    start = LayOut(text, start).next;
    if (start == kToEnd) {
      starts_.resize(static_cast<std::size_t>(first) + 1);
      starts_.insert(starts_.end(), fresh.begin(), fresh.end());
      return;
    }
    if (start >= settled) {
      while (old < starts_.size() && shift(starts_[old]) < start) ++old;
      if (old < starts_.size() && shift(starts_[old]) == start) break;
    }
    fresh.push_back(static_cast<std::uint32_t>(start));
  }
  for (std::size_t row = old; row < starts_.size(); ++row) {
    starts_[row] = static_cast<std::uint32_t>(shift(starts_[row]));
  }
  const auto from = starts_.begin() + first + 1;
  const auto kept = from - starts_.begin();
  const auto stale = static_cast<std::ptrdiff_t>(old) - kept;
  const auto common = std::min<std::ptrdiff_t>(stale, static_cast<std::ptrdiff_t>(fresh.size()));
  std::copy_n(fresh.begin(), common, from);
  if (stale > common) {
    starts_.erase(from + common, from + stale);
  } else {
    starts_.insert(from + common, fresh.begin() + common, fresh.end());
  }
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

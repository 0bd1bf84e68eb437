#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "cards/fast/pages.h"

namespace mnemora {

// Where the rows of a card text box begin. The text is Windows-1252 bytes in
// one font, so every byte value has one advance width and wrapping is
// arithmetic over the bytes: no shaping, no per-character objects, one pass.
// Lines end at CR LF; within a line, rows wrap after blanks (and after a hyphen
// not followed by a digit), blanks at a row's end hang past the edge, and a
// word longer than a row is broken anywhere. An edit lays out again only the
// rows from the one it touches until the rows fall in step with the old ones.
//
// Widths are in 1/64 pixel. Positions are byte offsets; a row's start is the
// offset of its first byte.
class BoxLayout {
 public:
  struct Metrics {
    std::array<std::int32_t, 256> advance{};
    // A tab reaches the next multiple of this from the row's left edge.
    std::int32_t tab_stop = 80 * 64;
  };

  // Zero widths become the smallest width, so that a row always ends.
  void SetMetrics(const Metrics& metrics);
  const Metrics& GetMetrics() const { return metrics_; }

  // Lays out the whole text in rows `width` wide; 0 or less for no limit.
  // Both this and Replace either finish or, when memory runs out, throw and
  // leave the layout as it was.
  void Reset(std::string_view text, std::int32_t width);
  // After the bytes [at, at + removed) of the old text became the `inserted`
  // bytes that `text` holds at `at`.
  void Replace(std::string_view text, std::size_t at, std::size_t removed, std::size_t inserted);

  std::int32_t Width() const { return width_; }
  // Whether the text takes more than `rows` rows `width` wide. Looks at those
  // rows only, however long the text.
  bool Overflows(std::string_view text, std::int32_t width, int rows) const;
  int Count() const { return static_cast<int>(starts_.size()); }
  std::size_t Start(int row) const { return starts_[static_cast<std::size_t>(row)]; }
  // Where the row's shown bytes end: before the CR LF that ends its line.
  std::size_t End(std::string_view text, int row) const;
  // Whether the row is the last of its line (a CR LF or the text's end follows).
  bool EndsLine(std::string_view text, int row) const;
  // The row a caret at that position is shown in: a position where a row
  // wraps belongs to the row it starts.
  int RowOf(std::size_t position) const;

  // From the row's left edge to the position within it.
  std::int64_t X(std::string_view text, int row, std::size_t position) const;
  // The position within the row nearest to x. It stays within the row: in a
  // row that wraps, the last place is before its last byte.
  std::size_t PositionAt(std::string_view text, int row, std::int64_t x) const;
  // The advance of the byte at that place in a row, where the row's x so far is x.
  std::int64_t Advance(unsigned char byte, std::int64_t x) const;

 private:
  static constexpr std::size_t kToEnd = static_cast<std::size_t>(-1);
  struct Row {
    std::size_t next;   // where the next row starts, kToEnd when none does
    std::size_t reach;  // the last byte the row's layout looked at
  };
  Row LayOut(std::string_view text, std::size_t start) const { return LayOut(text, start, width_); }
  Row LayOut(std::string_view text, std::size_t start, std::int32_t width) const;
  // About how many rows a text of that many bytes takes, for the room made for them.
  std::size_t ExpectedRows(std::size_t bytes, std::int32_t width) const;

  Metrics metrics_;
  // The advance of each byte that lets eight at a time go by in LayOut, and
  // kStops for those that must be looked at one by one.
  static constexpr std::int64_t kStops = std::int64_t{1} << 40;
  static constexpr bool Stops(int byte) { return byte == '\t' || byte == '\r' || byte == '-'; }
  std::array<std::int64_t, 256> passing_ = [] {
    std::array<std::int64_t, 256> passing{};
    for (int byte = 0; byte < 256; ++byte) {
      if (Stops(byte)) passing[static_cast<std::size_t>(byte)] = kStops;
    }
    return passing;
  }();
  double typical_advance_ = 1;
  std::int32_t width_ = 0;
  // The rows of a card of a gigabyte take a hundred megabytes and more: huge
  // pages spare them the first touch of every small one.
  using Starts = std::vector<std::uint32_t, PageAllocator<std::uint32_t>>;
  Starts starts_{0};
};

}  // namespace mnemora

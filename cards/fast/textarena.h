#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "cards/fast/pages.h"

namespace mnemora {

// Views of many texts, kept apart from the texts themselves.
using TextViews = std::vector<std::string_view, PageAllocator<std::string_view>>;

// Texts kept one after another in large blocks that never move, so the view of
// a stored text stays valid for as long as the arena holds its block. Nothing is
// freed text by text: a replaced text stays until its whole block goes.
//
// Every text is followed by a line end, as the lines of a file are. The codec
// relies on it: two texts one or two line-end bytes apart are then neighbours
// with nothing between them, whatever the order of their lines.
class TextArena {
 public:
  // Every block ends in this many bytes that hold no text, so the codec may read
  // a vector's width past the last text of a block.
  static constexpr std::size_t kSlack = 64;

  // A copy of the text, followed by a line end; `text` may be a view into this arena.
  std::string_view Store(std::string_view text);
  // Takes over a block that the caller filled as Store would: every text
  // followed by a line end, and the last kSlack bytes free.
  void Adopt(PageBlock block);
  void Clear();

  std::size_t BlockCount() const { return blocks_.size(); }

 private:
  std::vector<PageBlock> blocks_;
  // Free room in the block that Store filled last.
  char* cursor_ = nullptr;
  char* end_ = nullptr;
  std::size_t next_block_ = 0;
};

}  // namespace mnemora

#include "cards/fast/textarena.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace mnemora {
namespace {

constexpr std::size_t kFirstBlock = 4096;
// Past this, blocks stop doubling: a list that grows by many small texts then
// wastes at most one block's tail.
constexpr std::size_t kLargestStep = std::size_t{64} << 20;

}  // namespace

std::string_view TextArena::Store(std::string_view text) {
  const std::size_t size = text.size() + 1;
  if (static_cast<std::size_t>(end_ - cursor_) < size) {
    next_block_ = std::clamp(next_block_ * 2, kFirstBlock, kLargestStep);
    // The old block stays, so a text that views it is still there to copy.
    blocks_.emplace_back(std::max(next_block_, size + kSlack));
    cursor_ = blocks_.back().data();
    end_ = cursor_ + blocks_.back().size() - kSlack;
  }
  char* stored = cursor_;
  if (!text.empty()) std::memcpy(stored, text.data(), text.size());
  stored[text.size()] = '\n';
  cursor_ += size;
  return {stored, text.size()};
}

void TextArena::Adopt(PageBlock block) { blocks_.push_back(std::move(block)); }

void TextArena::Clear() {
  blocks_.clear();
  cursor_ = nullptr;
  end_ = nullptr;
  next_block_ = 0;
}

}  // namespace mnemora

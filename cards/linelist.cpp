#include "cards/linelist.h"

#include <algorithm>
#include <utility>

#include "cards/errors.h"
#include "cards/flashcard.h"
#include "cards/setfile.h"

namespace mnemora {

LineList::LineList() = default;
LineList::~LineList() = default;
LineList::LineList(LineList&&) noexcept = default;
LineList& LineList::operator=(LineList&&) noexcept = default;

void LineList::Check(int i) const {
  if (i < 0 || i >= Count()) throw IndexError(i);
}

std::string_view LineList::Text(int i) const {
  Check(i);
  return lines_[i];
}

void LineList::SetText(int i, std::string_view text) {
  Check(i);
  lines_[i] = text;
}

FlashCard* LineList::Object(int i) const {
  Check(i);
  return objects_.empty() ? nullptr : objects_[i].get();
}

void LineList::SetObject(int i, std::unique_ptr<FlashCard> card) {
  Check(i);
  if (objects_.empty()) objects_.resize(lines_.size());
  objects_[i] = std::move(card);
}

std::unique_ptr<FlashCard> LineList::TakeObject(int i) {
  Check(i);
  return objects_.empty() ? nullptr : std::move(objects_[i]);
}

void LineList::Add(std::string_view text) {
  lines_.emplace_back(text);
  if (!objects_.empty()) objects_.emplace_back();
}

void LineList::Insert(int i, std::string_view text) {
  if (i < 0 || i > Count()) throw IndexError(i);
  lines_.emplace(lines_.begin() + i, text);
  if (!objects_.empty()) objects_.emplace(objects_.begin() + i);
}

void LineList::Delete(int i) {
  Check(i);
  lines_.erase(lines_.begin() + i);
  if (!objects_.empty()) objects_.erase(objects_.begin() + i);
}

void LineList::Move(int from, int to) {
  Check(from);
  Check(to);
  auto rotate = [from, to](auto& v) {
    if (from < to) {
      std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
    } else {
      std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
    }
  };
  rotate(lines_);
  if (!objects_.empty()) rotate(objects_);
}

void LineList::Clear() {
  lines_.clear();
  objects_.clear();
}

void LineList::Reserve(int n) { lines_.reserve(static_cast<std::size_t>(n)); }

void LineList::LoadFromFile(const std::string& path) {
  std::vector<std::string> lines = SplitLines(ReadSetFile(path));
  lines_ = std::move(lines);
  objects_.clear();
}

void LineList::SaveToFile(const std::string& path) const { WriteSetFile(path, JoinLines(lines_)); }

}  // namespace mnemora

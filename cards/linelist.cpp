#include "cards/linelist.h"

#include <algorithm>
#include <utility>

#include "cards/errors.h"
#include "cards/flashcard.h"
#include "cards/setcodec.h"
#include "cards/setfile.h"

namespace mnemora {
namespace {

// Moves one entry from `from` to `to`, the entries between shifting by one: a
// move to the neighbour touches two entries only.
template <class Vector>
void MoveEntry(Vector& v, int from, int to) {
  auto item = std::move(v[from]);
  if (from < to) {
    std::move(v.begin() + from + 1, v.begin() + to + 1, v.begin() + from);
  } else {
    std::move_backward(v.begin() + to, v.begin() + from, v.begin() + from + 1);
  }
  v[to] = std::move(item);
}

// Makes room for one more entry first, so that a failure leaves the vector as
// it was; the room grows by half each time, so adding lines one by one stays linear.
template <class Vector>
void RoomForOneMore(Vector& v) {
  if (v.size() == v.capacity()) v.reserve(v.size() + v.size() / 2 + 16);
}

}  // namespace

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

FlashCard* LineList::PromisedRecord(std::size_t i) const {
  if (objects_.empty()) objects_.resize(lines_.size());
  std::unique_ptr<FlashCard>& record = objects_[i];
  if (!record) {
    record = RecordOfStoredLine(lines_[i]);
    ++records_;
  }
  return record.get();
}

void LineList::SettleRecords() {
  if (!records_promised_) return;
  for (std::size_t i = 0; i < lines_.size(); ++i) PromisedRecord(i);
  records_promised_ = false;
}

void LineList::SetText(int i, std::string_view text) {
  Check(i);
  SettleRecords();
  lines_[i] = texts_.Store(text);
  adjacent_ = false;
}

FlashCard* LineList::Object(int i) const {
  Check(i);
  if (records_promised_) return PromisedRecord(static_cast<std::size_t>(i));
  return objects_.empty() ? nullptr : objects_[i].get();
}

void LineList::SetObject(int i, std::unique_ptr<FlashCard> card) {
  Check(i);
  SettleRecords();
  if (objects_.empty()) {
    if (!card) return;
    objects_.resize(lines_.size());
  }
  if (card) {
    card->Front = texts_.Store(card->Front);
    card->Back = texts_.Store(card->Back);
  }
  records_ += (card ? 1 : 0) - (objects_[i] ? 1 : 0);
  objects_[i] = std::move(card);
}

void LineList::Add(std::string_view text) {
  SettleRecords();
  if (!objects_.empty()) RoomForOneMore(objects_);
  lines_.push_back(texts_.Store(text));
  if (!objects_.empty()) objects_.emplace_back();
  adjacent_ = false;
}

void LineList::Insert(int i, std::string_view text) {
  if (i < 0 || i > Count()) throw IndexError(i);
  SettleRecords();
  if (!objects_.empty()) RoomForOneMore(objects_);
  lines_.insert(lines_.begin() + i, texts_.Store(text));
  if (!objects_.empty()) objects_.emplace(objects_.begin() + i);
  adjacent_ = false;
}

void LineList::Delete(int i) {
  Check(i);
  SettleRecords();
  lines_.erase(lines_.begin() + i);
  if (!objects_.empty()) {
    if (objects_[i]) --records_;
    objects_.erase(objects_.begin() + i);
  }
  adjacent_ = false;
}

void LineList::Move(int from, int to) {
  Check(from);
  Check(to);
  SettleRecords();
  MoveEntry(lines_, from, to);
  if (!objects_.empty()) MoveEntry(objects_, from, to);
  adjacent_ = adjacent_ && from == to;
}

void LineList::Clear() { *this = LineList(); }

void LineList::Reserve(int n) { lines_.reserve(static_cast<std::size_t>(std::max(n, 0))); }

void LineList::LoadFromFile(const std::string& path) {
  LineList read;
  SetFileText file = ReadSetFileText(path, &read.lines_);
  read.texts_.Adopt(std::move(file.block));
  *this = std::move(read);
}

void LineList::SaveToFile(const std::string& path) const {
  WriteSetFile(path, JoinLineViews(lines_).Text());
}

}  // namespace mnemora

#include "cardbox/edithistory.h"

#include <utility>

namespace mnemora {

void EditHistory::Record(TextEdit edit, std::size_t caret_after, Kind kind, bool join) {
  redo_.clear();
  if (join && !undo_.empty()) {
    undo_.back().edits.push_back(std::move(edit));
    undo_.back().caret_after = caret_after;
  } else if (!Merge(edit, caret_after, kind)) {
    // Moved in, not listed in braces: a list would copy a megabyte.
    EditStep& step = undo_.emplace_back();
    step.edits.push_back(std::move(edit));
    step.caret_after = caret_after;
  }
  last_kind_ = kind;
}

// A character typed right after the last one typed, a Backspace right before
// the last one removed, a Delete at the same place: the same step goes on.
bool EditHistory::Merge(const TextEdit& edit, std::size_t caret_after, Kind kind) {
  if (undo_.empty() || kind != last_kind_ || kind == Kind::Other) return false;
  EditStep& step = undo_.back();
  if (step.edits.size() != 1) return false;
  TextEdit& last = step.edits.front();
  switch (kind) {
    case Kind::Typing:
      if (!edit.removed.empty() || edit.at != last.at + last.inserted) return false;
      last.inserted += edit.inserted;
      break;
    case Kind::Backspace:
      if (last.inserted != 0 || edit.at + edit.removed.size() != last.at) return false;
      last.at = edit.at;
      last.removed.insert(0, edit.removed);
      break;
    case Kind::Delete:
      if (last.inserted != 0 || edit.at != last.at) return false;
      last.removed += edit.removed;
      break;
    case Kind::Other:
      return false;
  }
  step.caret_after = caret_after;
  return true;
}

EditStep* EditHistory::TakeUndo() {
  last_kind_ = Kind::Other;
  if (undo_.empty()) return nullptr;
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
  return &redo_.back();
}

EditStep* EditHistory::TakeRedo() {
  last_kind_ = Kind::Other;
  if (redo_.empty()) return nullptr;
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  return &undo_.back();
}

void EditHistory::Reserve() {
  if (undo_.size() == undo_.capacity()) undo_.reserve(2 * undo_.size() + 1);
}

void EditHistory::Add(EditStep step) {
  redo_.clear();
  undo_.push_back(std::move(step));
  last_kind_ = Kind::Other;
}

void EditHistory::Clear() {
  std::vector<EditStep>().swap(undo_);
  std::vector<EditStep>().swap(redo_);
  last_kind_ = Kind::Other;
}

}  // namespace mnemora

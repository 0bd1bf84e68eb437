#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace mnemora {

// One change of a text: `removed` was taken out at `at` and `inserted` bytes
// now stand there. Only what is not in the text is kept: undoing the change
// swaps the two, and so does doing it again.
struct TextEdit {
  std::size_t at = 0;
  std::string removed;
  std::size_t inserted = 0;
};

// What Undo takes back and Redo makes again: the edits in the order they were
// made and the caret after them.
struct EditStep {
  std::vector<TextEdit> edits;
  std::size_t caret_after = 0;
};

// The undo history of a card text box. Typing a run of characters is one step,
// and so is a run of Backspaces or of Deletes; everything else is a step of its own.
class EditHistory {
 public:
  enum class Kind { Typing, Backspace, Delete, Other };

  // A step of one edit, or, with `join`, one more edit of the last step.
  void Record(TextEdit edit, std::size_t caret_after, Kind kind, bool join = false);
  // The step to take back (the caller swaps its edits in reverse order); it
  // becomes the step that Redo makes again (swapping them in order). Null when
  // there is none; valid until the history changes.
  EditStep* TakeUndo();
  EditStep* TakeRedo();
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Forgets every step and lets go of the memory they held.
  void Clear();
  // Room for one more step, made before a change that must not fail halfway.
  void Reserve();
  // A step of its own, made ahead of the change it records; after Reserve it
  // cannot fail.
  void Add(EditStep step);

 private:
  bool Merge(const TextEdit& edit, std::size_t caret_after, Kind kind);

  std::vector<EditStep> undo_;
  std::vector<EditStep> redo_;
  // What the last step was, while the next edit may still join it.
  Kind last_kind_ = Kind::Other;
};

}  // namespace mnemora

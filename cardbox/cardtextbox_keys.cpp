// The keys a card text box handles itself: moving the caret, selecting,
// deleting, the clipboard and undo, as a plain text box does.
#include <QKeyEvent>
#include <QScrollBar>
#include <utility>

#include "cardbox/cardtextbox.h"

namespace mnemora {
namespace {

using Step = CardTextBox::Step;

struct Motion {
  QKeySequence::StandardKey keys;
  Step step;
  bool select;
};

constexpr Motion kMotions[] = {
    {QKeySequence::MoveToNextChar, Step::Right, false},
    {QKeySequence::MoveToPreviousChar, Step::Left, false},
    {QKeySequence::MoveToNextWord, Step::WordRight, false},
    {QKeySequence::MoveToPreviousWord, Step::WordLeft, false},
    {QKeySequence::MoveToNextLine, Step::Down, false},
    {QKeySequence::MoveToPreviousLine, Step::Up, false},
    {QKeySequence::MoveToNextPage, Step::PageDown, false},
    {QKeySequence::MoveToPreviousPage, Step::PageUp, false},
    {QKeySequence::MoveToStartOfLine, Step::RowStart, false},
    {QKeySequence::MoveToEndOfLine, Step::RowEnd, false},
    {QKeySequence::MoveToStartOfDocument, Step::TextStart, false},
    {QKeySequence::MoveToEndOfDocument, Step::TextEnd, false},
    {QKeySequence::SelectNextChar, Step::Right, true},
    {QKeySequence::SelectPreviousChar, Step::Left, true},
    {QKeySequence::SelectNextWord, Step::WordRight, true},
    {QKeySequence::SelectPreviousWord, Step::WordLeft, true},
    {QKeySequence::SelectNextLine, Step::Down, true},
    {QKeySequence::SelectPreviousLine, Step::Up, true},
    {QKeySequence::SelectNextPage, Step::PageDown, true},
    {QKeySequence::SelectPreviousPage, Step::PageUp, true},
    {QKeySequence::SelectStartOfLine, Step::RowStart, true},
    {QKeySequence::SelectEndOfLine, Step::RowEnd, true},
    {QKeySequence::SelectStartOfDocument, Step::TextStart, true},
    {QKeySequence::SelectEndOfDocument, Step::TextEnd, true},
};

constexpr QKeySequence::StandardKey kEditingKeys[] = {QKeySequence::Undo,
                                                      QKeySequence::Redo,
                                                      QKeySequence::Cut,
                                                      QKeySequence::Paste,
                                                      QKeySequence::Delete,
                                                      QKeySequence::DeleteStartOfWord,
                                                      QKeySequence::DeleteEndOfWord,
                                                      QKeySequence::DeleteEndOfLine};

constexpr QKeySequence::StandardKey kDeletingKeys[] = {
    QKeySequence::Delete, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteEndOfLine};

bool Vertical(Step step) {
  return step == Step::Up || step == Step::Down || step == Step::PageUp || step == Step::PageDown;
}

}  // namespace

// Keys the box handles come to it before the window's shortcuts, as in Qt's
// own text boxes: Ctrl+C copies here, whatever a menu says.
bool CardTextBox::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto& key = static_cast<QKeyEvent&>(*event);
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    bool ours = key.matches(QKeySequence::Copy) || key.matches(QKeySequence::SelectAll);
    if (!read_only_) {
      ours = ours || ((modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) &&
                      (!key.text().isEmpty() || key.key() == Qt::Key_Return ||
                       key.key() == Qt::Key_Enter || key.key() == Qt::Key_Backspace));
      for (const Motion& motion : kMotions) ours = ours || key.matches(motion.keys);
      for (QKeySequence::StandardKey keys : kEditingKeys) ours = ours || key.matches(keys);
    }
    if (ours) {
      key.accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

const char* CardTextBox::KeyAction(const QKeyEvent& event) const {
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
    const bool command = enter_action_ != nullptr && !(modifiers & Qt::ShiftModifier);
    return command ? enter_action_ : kNewLineAction;
  }
  // The accent keys, which every card box has.
  if ((event.key() == Qt::Key_Up || event.key() == Qt::Key_Down) &&
      modifiers == Qt::ControlModifier) {
    return kAccentAction;
  }
  const std::pair<QKeySequence::StandardKey, const char*> commands[] = {
      {QKeySequence::Paste, kPasteAction}, {QKeySequence::Cut, kCutAction},
      {QKeySequence::Copy, kCopyAction},   {QKeySequence::Undo, kUndoAction},
      {QKeySequence::Redo, kRedoAction},   {QKeySequence::SelectAll, kSelectAction}};
  for (const auto& [keys, action] : commands) {
    if (event.matches(keys)) return action;
  }
  for (const Motion& motion : kMotions) {
    if (motion.select && event.matches(motion.keys)) return kSelectAction;
  }
  for (QKeySequence::StandardKey keys : kDeletingKeys) {
    if (event.matches(keys)) return kDeleteAction;
  }
  return event.key() == Qt::Key_Backspace ? kDeleteAction : kTypeAction;
}

bool CardTextBox::HandleKey(QKeyEvent& event) {
  if (event.matches(QKeySequence::SelectAll)) {
    SelectAll();
  } else if (event.matches(QKeySequence::Copy)) {
    Copy();
  } else if (read_only_) {
    return HandleReadOnlyKey(event);
  } else if (event.matches(QKeySequence::Cut)) {
    Cut();
  } else if (event.matches(QKeySequence::Paste)) {
    Paste();
  } else if (event.matches(QKeySequence::Undo)) {
    Undo();
  } else if (event.matches(QKeySequence::Redo)) {
    Redo();
  } else if (event.matches(QKeySequence::DeleteStartOfWord)) {
    Backspace(true);
  } else if (event.matches(QKeySequence::DeleteEndOfWord)) {
    Delete(true);
  } else if (event.matches(QKeySequence::Delete)) {
    Delete(false);
  } else if (event.matches(QKeySequence::DeleteEndOfLine)) {
    // Ctrl+K on the desktops: to the end of the line, from a selection's
    // anchor when there is one, as Qt's text boxes do.
    const std::size_t end = LineAround(caret_).second;
    if (end != anchor_) Edit(std::min(anchor_, end), std::max(anchor_, end), {}, Kind::Other);
  } else if (event.key() == Qt::Key_Backspace &&
             (event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0) {
    Backspace(false);
  } else {
    for (const Motion& motion : kMotions) {
      if (!event.matches(motion.keys)) continue;
      paging_ = Paging(motion.step);
      std::size_t to = Moved(caret_, motion.step);
      // An arrow without Shift leaves a selection at its side.
      if (!motion.select && HasSelection() && motion.step == Step::Left) {
        to = std::min(caret_, anchor_);
      } else if (!motion.select && HasSelection() && motion.step == Step::Right) {
        to = std::max(caret_, anchor_);
      } else if (motion.select && to == caret_ && motion.step == Step::Up) {
        to = 0;  // Shift+Up in the first row selects to the start, Shift+Down
      } else if (motion.select && to == caret_ && motion.step == Step::Down) {
        to = text_.size();  // in the last row to the end
      }
      MoveCaret(to, motion.select, Vertical(motion.step));
      if (paging_) paging_->caret = caret_;
      if (motion.select) PublishSelection();
      return true;
    }
    return false;
  }
  return true;
}

// Page Down and Page Up scroll the view by its whole rows, and the caret keeps
// its height in the view, the height it had before the first of several such
// presses; where the view cannot scroll, the caret goes to the last or first
// row. So do Qt's text boxes.
std::optional<CardTextBox::PageMove> CardTextBox::Paging(Step step) {
  if (step != Step::PageDown && step != Step::PageUp) return std::nullopt;
  const int y = paging_ && paging_->caret == caret_ ? paging_->y : CaretRect(caret_).top();
  QScrollBar& bar = *verticalScrollBar();
  const bool down = step == Step::PageDown;
  if (bar.value() == (down ? bar.maximum() : bar.minimum())) return PageMove{caret_, y, false};
  bar.triggerAction(down ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
  return PageMove{caret_, y, true};
}

// Without a caret the keys scroll; only what the mouse selected can be copied.
bool CardTextBox::HandleReadOnlyKey(QKeyEvent& event) {
  QScrollBar& bar = *verticalScrollBar();
  if (event.modifiers() == Qt::NoModifier && event.key() == Qt::Key_Home) {
    bar.triggerAction(QAbstractSlider::SliderToMinimum);
  } else if (event.modifiers() == Qt::NoModifier && event.key() == Qt::Key_End) {
    bar.triggerAction(QAbstractSlider::SliderToMaximum);
  } else {
    QAbstractScrollArea::keyPressEvent(&event);
    return event.isAccepted();
  }
  return true;
}

void CardTextBox::Backspace(bool word) {
  if (HasSelection()) {
    ReplaceSelection({}, Kind::Other);
  } else if (caret_ > 0) {
    Edit(word ? Moved(caret_, Step::WordLeft) : Moved(caret_, Step::Left), caret_, {},
         Kind::Backspace);
  }
}

void CardTextBox::Delete(bool word) {
  if (HasSelection()) {
    ReplaceSelection({}, Kind::Other);
  } else if (caret_ < text_.size()) {
    Edit(caret_, word ? Moved(caret_, Step::WordRight) : Moved(caret_, Step::Right), {},
         Kind::Delete);
  }
}

}  // namespace mnemora

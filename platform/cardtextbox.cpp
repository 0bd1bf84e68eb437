#include "platform/cardtextbox.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <algorithm>
#include <memory>

#include "cards/errors.h"
#include "platform/boxtext.h"
#include "platform/dialogs.h"
#include "platform/handlers.h"
#include "platform/keyevents.h"

namespace mnemora {

CardTextBox::CardTextBox(QWidget* parent) : QPlainTextEdit(parent) { setTabChangesFocus(true); }

std::string CardTextBox::Text() const {
  std::optional<std::string> bytes = BytesFromBoxText(document()->toRawText());
  // Only text put in around this class (QPlainTextEdit's own setters) can get here.
  if (!bytes) throw Error("The card text holds a character that a set file cannot store");
  return std::move(*bytes);
}

void CardTextBox::SetText(std::string_view text) {
  const QString now = document()->toRawText();
  const QString next = BoxTextFromBytes(text);
  const qsizetype shorter = std::min(now.size(), next.size());
  qsizetype prefix = 0;
  while (prefix < shorter && now[prefix] == next[prefix]) ++prefix;
  if (prefix == now.size() && prefix == next.size()) return;
  qsizetype suffix = 0;
  while (suffix < shorter - prefix &&
         now[now.size() - 1 - suffix] == next[next.size() - 1 - suffix]) {
    ++suffix;
  }
  // A box the program empties starts afresh: its document lets go of all it
  // stored. Removing the text instead, even with undo off, leaves it in the
  // document's store until some 96 KiB of such garbage has gathered, so an
  // editor held a few hundred kilobytes of old cards that came and went.
  if (next.isEmpty()) {
    document()->setPlainText(QString());
    return;
  }
  // A read-only box has nothing to undo. Its changes are made with undo off:
  // the document then counts what they remove as garbage and drops it from its
  // store in time. Made with undo on, every card shown stayed in the undo
  // history and in the store for as long as the window lived.
  const bool afresh = isReadOnly();
  if (afresh) document()->setUndoRedoEnabled(false);
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  cursor.setPosition(static_cast<int>(prefix));
  cursor.setPosition(static_cast<int>(now.size() - suffix), QTextCursor::KeepAnchor);
  cursor.insertText(next.sliced(prefix, next.size() - prefix - suffix));
  cursor.endEditBlock();
  if (afresh) document()->setUndoRedoEnabled(true);
}

int CardTextBox::SelStart() const { return ByteOffset(textCursor().selectionStart()); }

void CardTextBox::SetSelStart(int position) {
  QTextCursor cursor = textCursor();
  cursor.setPosition(DocumentPosition(position));
  setTextCursor(cursor);
}

// Every line break before the position is one place in the document but two bytes.
int CardTextBox::ByteOffset(int document_position) const {
  return document_position + document()->findBlock(document_position).blockNumber();
}

// A position between the CR and the LF of a break falls back to the line's end.
int CardTextBox::DocumentPosition(int byte_offset) const {
  int bytes = std::max(byte_offset, 0);
  for (QTextBlock line = document()->begin();; line = line.next()) {
    const int length = line.length() - 1;
    if (bytes <= length || !line.next().isValid()) return line.position() + std::min(bytes, length);
    bytes -= length + 2;
    if (bytes < 0) return line.position() + length;
  }
}

QColor CardTextBox::FontColor() const { return palette().color(QPalette::Text); }

void CardTextBox::SetFontColor(const QColor& color) {
  QPalette colours = palette();
  colours.setColor(QPalette::Text, color);
  setPalette(colours);
}

void CardTextBox::SetBackgroundColor(const QColor& color) {
  QPalette colours = palette();
  colours.setColor(QPalette::Base, color);
  setPalette(colours);
}

void CardTextBox::keyPressEvent(QKeyEvent* event) {
  event->accept();
  VirtualKey key = VirtualKeyOf(*event);
  bool own_handling = true;
  if (key != 0 && OnKeyDown) {
    // A handler that failed has had its say: the key does nothing more, but
    // its character still arrives, as the keystroke's second message would.
    own_handling =
        Guard([&] { OnKeyDown(*this, key, ShiftStateOf(event->modifiers())); }) && key != 0;
  }
  const TypedChar typed = TypedCharOf(*event);
  switch (typed.kind) {
    case TypedChar::Kind::None:
      if (own_handling) QPlainTextEdit::keyPressEvent(event);
      break;
    case TypedChar::Kind::Unstorable:
      QApplication::beep();
      break;
    case TypedChar::Kind::Byte: {
      // Raised even after a swallowed key down: the character is a keystroke's
      // second message, and the windows' key-press handlers count on seeing it.
      char byte = typed.byte;
      if (OnKeyPress && !Guard([&] { OnKeyPress(*this, byte); })) byte = 0;
      if (byte != 0) Type(byte, typed.byte, *event);
      break;
    }
  }
}

// Enter is typed here rather than by QPlainTextEdit, which would make
// Shift+Enter a line separator that no card text can hold. The keystroke's own
// control codes (Backspace, Ctrl+C, ...) keep their usual meaning.
void CardTextBox::Type(char byte, char typed, QKeyEvent& event) {
  const QString text = BoxTextOfTyped(byte);
  if (text.isEmpty()) {
    if (byte == typed) QPlainTextEdit::keyPressEvent(&event);
    return;
  }
  if (isReadOnly()) return;
  insertPlainText(text);
  ensureCursorVisible();
}

// Auto-repeat sends a release before every repeated press; only the real
// release is a key up, as a key held down is one keystroke to the handlers.
void CardTextBox::keyReleaseEvent(QKeyEvent* event) {
  VirtualKey key = VirtualKeyOf(*event);
  if (!event->isAutoRepeat() && key != 0 && OnKeyUp) {
    if (!Guard([&] { OnKeyUp(*this, key, ShiftStateOf(event->modifiers())); })) key = 0;
    if (key == 0) {
      event->accept();
      return;
    }
  }
  QPlainTextEdit::keyReleaseEvent(event);
}

// Characters composed by an input method (dead keys, compose sequences) are
// typed characters too: the key-press handler sees them, and the box refuses
// what Windows-1252 cannot hold.
void CardTextBox::inputMethodEvent(QInputMethodEvent* event) {
  if (event->commitString().isEmpty()) {
    QPlainTextEdit::inputMethodEvent(event);
    return;
  }
  QString commit;
  const BoxInput input = BoxTextFromInput(event->commitString());
  if (input.refused.empty()) {
    const std::optional<std::string> bytes = BytesFromBoxText(input.text);
    for (char byte : *bytes) {
      if (OnKeyPress && !Guard([&] { OnKeyPress(*this, byte); })) byte = 0;
      if (byte != 0) commit += BoxTextOfTyped(byte);
    }
  } else {
    QApplication::beep();
  }
  QInputMethodEvent filtered(event->preeditString(), event->attributes());
  filtered.setCommitString(commit, event->replacementStart(), event->replacementLength());
  QPlainTextEdit::inputMethodEvent(&filtered);
  event->setAccepted(filtered.isAccepted());
}

void CardTextBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu(event->pos());
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The only submenu Qt adds inserts Unicode control characters, which no card can hold.
  for (QAction* action : menu->actions()) {
    if (action->menu() != nullptr) menu->removeAction(action);
  }
  menu->popup(event->globalPos());
}

// Any text may be dropped: one that a set file cannot store is then refused
// with a message that names what it cannot store, as a paste is.
bool CardTextBox::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

void CardTextBox::insertFromMimeData(const QMimeData* source) {
  if (isReadOnly() || !source->hasText()) return;
  const BoxInput input = BoxTextFromInput(source->text());
  if (!input.refused.empty()) {
    ShowMessage(window(), RefusedInputMessage(input.refused));
    return;
  }
  insertPlainText(input.text);
  ensureCursorVisible();
}

QMimeData* CardTextBox::createMimeDataFromSelection() const {
  auto data = std::make_unique<QMimeData>();
  data->setText(PasteFromBoxText(textCursor().selectedText()));
  return data.release();
}

}  // namespace mnemora

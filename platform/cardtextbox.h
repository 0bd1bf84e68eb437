#pragma once

#include <QColor>
#include <QPlainTextEdit>
#include <functional>
#include <string>
#include <string_view>

#include "accent/cardbox.h"
#include "accent/keys.h"

namespace mnemora {

// The multi-line text box that holds a card side in the editor and the study
// windows. Its text is Windows-1252 bytes with CR LF line breaks; every byte
// from 0x01 to 0xFF put in comes out unchanged, and the box refuses whatever a
// set file cannot store, typed, composed, pasted or dropped alike (see
// BoxTextFromInput), so what it shows is what a set file can store: a typed or
// composed character is refused with a beep, a paste or a drop with a message.
// A CR or LF that is not part of a CR LF pair is shown as a visible mark
// (U+240D, U+240A).
//
// One keystroke raises OnKeyDown, then OnKeyPress when it types a character,
// then OnKeyUp when the key is released (auto-repeat raises OnKeyDown and
// OnKeyPress again, but OnKeyUp only once, for the real release). Setting the
// key or the character to 0 swallows it: the box's own handling does not run.
// The character of a keystroke is raised even when its key down was swallowed,
// so a handler that swallows Enter on key down must also drop its CR on key
// press. Keys without a virtual-key code raise no key down or key up.
// A read-only box raises all three events but lets nothing change its text.
// Tab and Shift+Tab move the focus instead of raising key down and key press.
class CardTextBox : public QPlainTextEdit, public CardBox {
  Q_OBJECT

 public:
  explicit CardTextBox(QWidget* parent = nullptr);

  std::function<void(CardTextBox& sender, VirtualKey& key, ShiftState shift)> OnKeyDown;
  // The typed character as its Windows-1252 byte: CR for Enter, 8 for
  // Backspace, 1 to 26 for Ctrl+A to Ctrl+Z.
  std::function<void(CardTextBox& sender, char& key)> OnKeyPress;
  std::function<void(CardTextBox& sender, VirtualKey& key, ShiftState shift)> OnKeyUp;

  int Tag() const override { return tag_; }
  void SetTag(int tag) override { tag_ = tag; }
  bool ReadOnly() const override { return isReadOnly(); }
  void SetReadOnly(bool read_only) override { setReadOnly(read_only); }
  std::string Text() const override;
  // Changes only the part that differs, as one step the user can undo, so the
  // caret and the view stay where the text did not change. Emptying the box,
  // and any text put into a read-only box, leaves no undo history.
  void SetText(std::string_view text) override;
  int SelStart() const override;
  void SetSelStart(int position) override;

  QColor FontColor() const;
  void SetFontColor(const QColor& color);
  void SetBackgroundColor(const QColor& color);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;

 private:
  // Text goes in through SetText only: these would let lone CRs, LFs and
  // characters that no card can hold into the document.
  using QPlainTextEdit::appendHtml;
  using QPlainTextEdit::appendPlainText;
  using QPlainTextEdit::insertPlainText;
  using QPlainTextEdit::setPlainText;

  void Type(char byte, char typed, QKeyEvent& event);
  int ByteOffset(int document_position) const;
  int DocumentPosition(int byte_offset) const;

  int tag_ = 0;
};

}  // namespace mnemora

/*
 * Answers screen readers about a card text box in their own units, characters of the readable
 * text, while the box works in byte positions. Each offset that comes in goes through Position
 * before it reaches the box, and each position that goes out goes through Offset, both counted
 * from the current text, so no table has to follow an edit. Queries read the box's private state
 * directly; a change of the text passes through Admit and Edit. Qt obtains the interface from the
 * factory, which has to be installed first.
 */
#include "cardbox/cardtextbox_accessible.h"

#include <QAccessibleWidget>
#include <QScrollBar>
#include <algorithm>
#include <mutex>

#include "cardbox/boxtext.h"
#include "cardbox/cardtextbox.h"
#include "platform/handlers.h"

namespace mnemora {

int AccessibleOffset(std::string_view bytes, std::size_t position) {
  return static_cast<int>(CharsBetween(bytes, 0, position));
}

// Walks the bytes from the start, one step for each character and two bytes for a CR LF pair. In
// "a\r\nb" offset 2 gives position 3, the "b"; a lone CR or LF counts as one character. A negative
// offset gives 0 and one past the end gives the size, so the result is always a valid position,
// never between the CR and LF of a pair.
std::size_t PositionOfAccessibleOffset(std::string_view bytes, int offset) {
  std::size_t position = 0;
  for (int left = std::max(offset, 0); left > 0 && position < bytes.size(); --left) {
    position += bytes.substr(position, 2) == "\r\n" ? 2 : 1;
  }
  return position;
}

// A card text box as screen readers see Qt's plain text boxes: editable text
// of several lines, named by its label or hint, read and changed through the
// text interfaces. What it changes goes the way typed and pasted text goes.
class AccessibleCardTextBox final : public QAccessibleWidget,
                                    public QAccessibleTextInterface,
                                    public QAccessibleEditableTextInterface {
 public:
  explicit AccessibleCardTextBox(CardTextBox* box)
      : QAccessibleWidget(box, QAccessible::EditableText), box_(*box) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast picks the address of that base within the object; a bare `this` turned into void*
    // would point at the wrong base.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return ReadableText(box_.text_);
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.readOnly = box_.read_only_;
    state.editable = !box_.read_only_;
    state.selectableText = true;
    return state;
  }

  // The text interface.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !box_.HasSelection()) return;
    *start = Offset(std::min(box_.caret_, box_.anchor_));
    *end = Offset(std::max(box_.caret_, box_.anchor_));
  }
  int selectionCount() const override { return box_.HasSelection() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) box_.SetSelection(box_.caret_, box_.caret_);
  }
  void setSelection(int index, int start, int end) override {
    // The start becomes the anchor and the end the caret.
    if (index == 0) box_.SetSelection(Position(start), Position(end));
  }
  int cursorPosition() const override { return Offset(box_.caret_); }
  void setCursorPosition(int position) override { box_.MoveCaret(Position(position), false); }
  QString text(int start, int end) const override {
    const std::size_t from = Position(start);
    // An end before the start gives an empty range, which keeps the unsigned subtraction below
    // from wrapping.
    const std::size_t to = std::max(from, Position(end));
    return ReadableText(std::string_view(box_.text_).substr(from, to - from));
  }
  int characterCount() const override { return Offset(box_.text_.size()); }
  QRect characterRect(int offset) const override {
    const std::size_t position = Position(offset);
    QRect place = box_.CaretRect(position);
    if (position < box_.text_.size()) {
      const auto byte = static_cast<unsigned char>(box_.text_[position]);
      // Advances are in 1/64 pixel, so 448 makes 7 pixels; a narrower character still gets one. At
      // the end of the text the caret's own width stays.
      place.setWidth(std::max(1, static_cast<int>(box_.layout_.GetMetrics().advance[byte] / 64)));
    }
    return {box_.viewport()->mapToGlobal(place.topLeft()), place.size()};
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Offset(box_.PositionAt(box_.viewport()->mapFromGlobal(point)));
  }
  void scrollToSubstring(int start, int) override { box_.MoveCaret(Position(start), false); }
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

  // The editable text interface.
  void deleteText(int start, int end) override { replaceText(start, end, {}); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  // Called from the accessibility bus's messages, which no handler of the
  // window runs under.
  void replaceText(int start, int end, const QString& text) override {
    // Tested before Admit, which would beep at text it refuses.
    if (box_.read_only_) return;
    Guard(CardTextBox::kInsertAction, [&] {
      const std::optional<std::string> bytes = box_.Admit(text, CardTextBox::Entry::Typed);
      const std::size_t from = Position(start);
      // Refused text leaves the range as it was, with nothing deleted. A reversed range becomes an
      // insertion at its start.
      if (bytes) box_.Edit(from, std::max(from, Position(end)), *bytes, EditHistory::Kind::Other);
    });
  }

 private:
  int Offset(std::size_t position) const { return AccessibleOffset(box_.text_, position); }
  std::size_t Position(int offset) const { return PositionOfAccessibleOffset(box_.text_, offset); }

  CardTextBox& box_;
};

namespace {

QAccessibleInterface* CardTextBoxFactory(const QString& class_name, QObject* object) {
  // Qt asks with the names of the object's base classes too; null lets it go on to another
  // factory.
  if (class_name != QLatin1String(CardTextBox::staticMetaObject.className())) return nullptr;
  auto* box = qobject_cast<CardTextBox*>(object);
  return box == nullptr ? nullptr : new AccessibleCardTextBox(box);
}

}  // namespace

void InstallCardTextBoxAccessibility() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(&CardTextBoxFactory); });
}

}  // namespace mnemora

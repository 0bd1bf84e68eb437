// A real card text box, wired as the windows wire theirs, under random keys,
// typed text, clicks and drags of the mouse, pastes, drops, input methods,
// screen readers' edits, resizes, the program's own texts and undo and redo.
// After every step its text is one a set file can store; what is copied out
// pastes back as the same bytes; and undoing everything gives back the text
// the history started from, byte for byte.
#include <fuzzer/FuzzedDataProvider.h>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "accent/accentkeys.h"
#include "cardbox/boxtext.h"
#include "cardbox/cardtextbox.h"
#include "fuzz/check.h"
#include "platform/dialogs.h"
#include "platform/formfont.h"

namespace mnemora {
namespace {

using fuzz::Check;

// Answers every message as its OK would be. A paste or a drop of what a set
// file cannot store says why in a plain message; the error box would mean a
// step of the box failed, which none may.
class Answering final : public DialogSeam {
 public:
  QMessageBox::StandardButton Message(const MessageRequest& request) override {
    Check(request.icon != QMessageBox::Critical, "no step of the box ends in the error box");
    return QMessageBox::Ok;
  }
  std::optional<QString> File(const FileRequest&) override { return std::nullopt; }
  int Modal(QDialog&) override { return 0; }
  void NoteSetFile(const QString&) override {}
};

// The characters the steps type, paste and drop: the box's own bytes, line
// breaks of every kind, what composes into them, and what a set file cannot
// store. Not the marks of a lone CR or LF, so that none may ever show.
const char16_t kAlphabet[] =
    u"ab z-.\t\u00A0\u00E9\u00FF\u20AC\u0152\r\n\u2028\u2029"
    u"e\u0301\u0101\u4E2D\U0001F600\u200B\u0000";

QString Characters(FuzzedDataProvider& data, std::size_t most) {
  QString text;
  const std::size_t count = data.ConsumeIntegralInRange<std::size_t>(0, most);
  constexpr auto kUnits = std::size(kAlphabet) - 1;
  for (std::size_t i = 0; i < count && data.remaining_bytes() > 0; ++i) {
    if (data.ConsumeBool()) {
      text += QChar(kAlphabet[data.ConsumeIntegralInRange<std::size_t>(0, kUnits - 1)]);
    } else {
      const auto unit = data.ConsumeIntegral<char16_t>();
      if (unit != kLoneCrMark && unit != kLoneLfMark) text += QChar(unit);
    }
  }
  return text;
}

// Bytes the program itself may put in a box: a set file's card has no zero
// byte, and breaks in it are CR LF.
std::string CardBytes(FuzzedDataProvider& data, std::size_t most) {
  std::string bytes;
  for (char byte : data.ConsumeBytesAsString(data.ConsumeIntegralInRange<std::size_t>(0, most))) {
    if (byte == '\0') continue;
    if (byte == '\r' || byte == '\n') {
      bytes += "\r\n";
    } else {
      bytes += byte;
    }
  }
  return bytes;
}

bool HasLoneBreak(const std::string& text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n')) return true;
    if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r')) return true;
  }
  return false;
}

struct Key {
  Qt::Key key;
  const char* text;
};

const Key kKeys[] = {
    {Qt::Key_Left, ""},       {Qt::Key_Right, ""},    {Qt::Key_Up, ""},
    {Qt::Key_Down, ""},       {Qt::Key_Home, ""},     {Qt::Key_End, ""},
    {Qt::Key_PageUp, ""},     {Qt::Key_PageDown, ""}, {Qt::Key_Backspace, "\b"},
    {Qt::Key_Delete, "\x7F"}, {Qt::Key_Return, "\r"}, {Qt::Key_Enter, "\r"},
    {Qt::Key_A, "a"},         {Qt::Key_C, "c"},       {Qt::Key_V, "v"},
    {Qt::Key_X, "x"},         {Qt::Key_Y, "y"},       {Qt::Key_Z, "z"},
    {Qt::Key_K, "k"},         {Qt::Key_E, "e"},       {Qt::Key_N, "n"},
    {Qt::Key_Space, " "},     {Qt::Key_Insert, ""},   {Qt::Key_Escape, "\x1B"},
};

class Session {
 public:
  Session() {
    window_.resize(420, 320);
    box_ = new CardTextBox(&window_);
    box_->setGeometry(16, 16, 169, 89);
    box_->setFont(CardBoxFont());
    box_->OnKeyDown = [](CardTextBox& sender, VirtualKey& key, ShiftState shift) {
      AccentKeyDown(sender, key, shift);
    };
    box_->OnKeyPress = [](CardTextBox& sender, char& key) {
      sender.SetTag(static_cast<signed char>(key));
    };
    scratch_ = new CardTextBox(&window_);
    scratch_->setGeometry(200, 16, 169, 89);
    window_.show();
  }

  void Run(FuzzedDataProvider& data) {
    box_->SetText(CardBytes(data, 300));
    box_->setFocus();
    while (data.remaining_bytes() > 0) {
      Step(data);
      QApplication::processEvents();
      const std::string text = box_->Text();
      Check(text.find('\0') == std::string::npos, "the text holds no zero byte");
      Check(!HasLoneBreak(text), "no edit leaves half a line break");
      if (data.ConsumeBool()) CheckCopy();
    }
    box_->viewport()->grab();
    UndoEverything();
  }

 private:
  void Step(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 11)) {
      case 0:
      case 1:
        return PressKey(data);
      case 2:
        return TypeText(data);
      case 3:
        return Mouse(data);
      case 4:
        QApplication::clipboard()->setText(Characters(data, 40));
        return Send(Qt::Key_V, Qt::ControlModifier, "\x16");
      case 5:
        return Drop(data);
      case 6:
        return InputMethod(data);
      case 7:
        return box_->resize(data.ConsumeIntegralInRange(0, 400),
                            data.ConsumeIntegralInRange(0, 300));
      case 8:
        return ScreenReader(data);
      case 9:
        return ProgramText(data.ConsumeBool() ? std::string() : CardBytes(data, 200));
      case 10:
        box_->SetReadOnly(data.ConsumeBool());
        return;
      case 11:
        return box_->viewport()->grab(), void();
    }
  }

  void Send(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(box_, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(box_, &release);
  }

  void PressKey(FuzzedDataProvider& data) {
    const Key& key = kKeys[data.ConsumeIntegralInRange<std::size_t>(0, std::size(kKeys) - 1)];
    Qt::KeyboardModifiers modifiers;
    if (data.ConsumeBool()) modifiers |= Qt::ShiftModifier;
    if (data.ConsumeBool()) modifiers |= Qt::ControlModifier;
    if (data.ConsumeProbability<float>() < 0.1f) modifiers |= Qt::AltModifier;
    QString text = QString::fromLatin1(key.text);
    if (modifiers & Qt::ControlModifier && text.size() == 1 && text[0].isLetter()) {
      text = QChar(text[0].toLower().unicode() - u'a' + 1);
    } else if (modifiers & Qt::ShiftModifier) {
      text = text.toUpper();
    }
    Send(key.key, modifiers, text);
  }

  void TypeText(FuzzedDataProvider& data) {
    for (const QChar c : Characters(data, 8)) Send(Qt::Key_unknown, {}, QString(c));
  }

  void Mouse(FuzzedDataProvider& data) {
    static constexpr QEvent::Type kTypes[] = {QEvent::MouseButtonPress, QEvent::MouseMove,
                                              QEvent::MouseButtonRelease,
                                              QEvent::MouseButtonDblClick};
    static constexpr Qt::MouseButton kButtons[] = {Qt::LeftButton, Qt::LeftButton, Qt::MiddleButton,
                                                   Qt::RightButton};
    const QEvent::Type type = kTypes[data.ConsumeIntegralInRange(0, 3)];
    const Qt::MouseButton button = kButtons[data.ConsumeIntegralInRange(0, 3)];
    const QPointF at(data.ConsumeIntegralInRange(-20, 200), data.ConsumeIntegralInRange(-20, 120));
    const Qt::KeyboardModifiers modifiers =
        data.ConsumeBool() ? Qt::ShiftModifier : Qt::KeyboardModifiers();
    QWidget* viewport = box_->viewport();
    QMouseEvent event(
        type, at, viewport->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), modifiers);
    QApplication::sendEvent(viewport, &event);
  }

  void Drop(FuzzedDataProvider& data) {
    QMimeData mime;
    mime.setText(Characters(data, 20));
    const QPointF at(data.ConsumeIntegralInRange(0, 170), data.ConsumeIntegralInRange(0, 90));
    QWidget* viewport = box_->viewport();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &move);
    if (data.ConsumeBool()) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(viewport, &leave);
    } else {
      QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
      QApplication::sendEvent(viewport, &drop);
    }
  }

  void InputMethod(FuzzedDataProvider& data) {
    QInputMethodEvent event(Characters(data, 3), {});
    const QString commit = Characters(data, 4);
    const int start = data.ConsumeIntegralInRange(-12, 12);
    event.setCommitString(commit, start, data.ConsumeIntegralInRange(0, 12));
    QApplication::sendEvent(box_, &event);
  }

  void ScreenReader(FuzzedDataProvider& data) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box_);
    const int count = face->textInterface()->characterCount();
    const int from = data.ConsumeIntegralInRange(-2, count + 2);
    const int to = data.ConsumeIntegralInRange(-2, count + 2);
    switch (data.ConsumeIntegralInRange(0, 3)) {
      case 0:
        return face->editableTextInterface()->insertText(from, Characters(data, 10));
      case 1:
        return face->editableTextInterface()->deleteText(from, to);
      case 2:
        return face->editableTextInterface()->replaceText(from, to, Characters(data, 10));
      case 3:
        return face->textInterface()->setSelection(0, from, to);
    }
  }

  // What is copied out comes back the same bytes when pasted, here and into
  // another box.
  void CheckCopy() {
    if (!box_->HasSelection()) return;
    const std::string selected = box_->SelectedText();
    box_->Copy();
    const BoxInput back = BytesFromInput(QApplication::clipboard()->text());
    Check(back.Accepted() && back.bytes == selected, "copied text reads back as the same bytes");
    scratch_->SetText({});
    scratch_->Paste();
    Check(scratch_->Text() == selected, "copied text pastes as the same bytes");
  }

  // What the windows do: a card selected, a box emptied after Add. Emptying
  // a box, or putting a text into a read-only one, forgets its history:
  // undoing goes back that far only.
  void ProgramText(const std::string& text) {
    if (text == box_->Text()) return;
    box_->SetText(text);
    if (text.empty() || box_->ReadOnly()) start_ = text;
  }

  void UndoEverything() {
    box_->SetReadOnly(false);
    while (box_->CanRedo()) box_->Redo();
    const std::string last = box_->Text();
    while (box_->CanUndo()) box_->Undo();
    Check(box_->Text() == start_, "undoing everything gives back the start");
    while (box_->CanRedo()) box_->Redo();
    Check(box_->Text() == last, "redoing everything gives back the last edit's text");
  }

  QWidget window_;
  CardTextBox* box_;
  CardTextBox* scratch_;
  std::string start_;
};

}  // namespace
}  // namespace mnemora

// Fontconfig keeps the fonts that Qt falls back on for characters its first
// font lacks until the process ends; the first of them are met while fuzzing.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // A box needs a window system; the fuzzer runs on no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Lives until the process ends: libFuzzer ends it with exit(), and a static
  // application would be destroyed after Qt's own globals, which its input
  // devices still need.
  static QApplication* const application = new QApplication(*argc, *argv);
  Q_UNUSED(application);
  // A drag runs a loop of its own until the real mouse lets go, which never
  // comes here: drops are made as events instead.
  QApplication::setStartDragDistance(1 << 20);
  mnemora::SetDialogs(std::make_unique<mnemora::Answering>());
  return 0;
}

// Each input starts afresh, so that the one that found a fault shows it again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QApplication::clipboard()->clear();
  FuzzedDataProvider provider(data, size);
  mnemora::Session().Run(provider);
  return 0;
}

#include "cardbox/keyevents.h"

#include <utility>

#include "cardbox/boxtext.h"

namespace mnemora {
namespace {

constexpr VirtualKey kKeyBack = 0x08;
constexpr VirtualKey kKeyEscape = 0x1B;
constexpr VirtualKey kKeyNumpad0 = 0x60;
constexpr VirtualKey kKeyF1 = 0x70;

constexpr std::pair<int, VirtualKey> kKeys[] = {
    {Qt::Key_Backspace, kKeyBack},
    {Qt::Key_Tab, 0x09},
    {Qt::Key_Backtab, 0x09},
    {Qt::Key_Clear, 0x0C},
    {Qt::Key_Return, kKeyReturn},
    {Qt::Key_Enter, kKeyReturn},
    {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12},
    {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, kKeyEscape},
    {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},
    {Qt::Key_Up, kKeyUp},
    {Qt::Key_Right, 0x27},
    {Qt::Key_Down, kKeyDown},
    {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},
    {Qt::Key_Help, 0x2F},
    {Qt::Key_Meta, 0x5B},
    {Qt::Key_Menu, 0x5D},
    {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},
    {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Colon, 0xBA},
    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Less, 0xBC},
    {Qt::Key_Minus, 0xBD},
    {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},
    {Qt::Key_Greater, 0xBE},
    {Qt::Key_Slash, 0xBF},
    {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},
    {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_QuoteDbl, 0xDE},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

// The number pad's own codes, which Windows gives only with Num Lock on.
VirtualKey KeypadKeyOf(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return kKeyNumpad0 + (key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Asterisk:
      return 0x6A;
    case Qt::Key_Plus:
      return 0x6B;
    case Qt::Key_Minus:
      return 0x6D;
    case Qt::Key_Period:
    case Qt::Key_Comma:
      return 0x6E;
    case Qt::Key_Slash:
      return 0x6F;
    default:
      return 0;
  }
}

}  // namespace

VirtualKey VirtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  if (event.modifiers() & Qt::KeypadModifier) {
    if (const VirtualKey pad = KeypadKeyOf(key)) return pad;
  }
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    return static_cast<VirtualKey>(key);
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return kKeyF1 + (key - Qt::Key_F1);
  for (const auto& [qt_key, code] : kKeys) {
    if (qt_key == key) return code;
  }
  return 0;
}

ShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  return {.shift = modifiers.testFlag(Qt::ShiftModifier),
          .alt = modifiers.testFlag(Qt::AltModifier),
          .ctrl = modifiers.testFlag(Qt::ControlModifier)};
}

TypedChar TypedCharOf(const QKeyEvent& event) {
  const int key = event.key();
  const ShiftState shift = ShiftStateOf(event.modifiers());
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return {TypedChar::Kind::Byte, '\r'};
  if (key == Qt::Key_Backspace) return {TypedChar::Kind::Byte, '\b'};
  if (key == Qt::Key_Escape) return {TypedChar::Kind::Byte, '\x1B'};
  const bool control = shift.ctrl && !shift.alt;
  if (control && key >= Qt::Key_A && key <= Qt::Key_Z) {
    return {TypedChar::Kind::Byte, static_cast<char>(key - Qt::Key_A + 1)};
  }
  const QString text = event.text();
  // Control codes type nothing (Tab moves the focus); any other text the box's
  // own handling would put in, even with Ctrl for a format character, so what
  // the text holds decides. A character beyond the first 65536, such as an
  // emoji, comes as two halves that are no printable characters alone.
  if (text.isEmpty() || text.front().category() == QChar::Other_Control) return {};
  if (control && text.front().category() != QChar::Other_Format) return {};
  const BoxInput input = BytesFromInput(text);
  // A keystroke types one character; no keyboard types more at once.
  if (!input.Accepted() || input.bytes.size() != 1) return {TypedChar::Kind::Unstorable};
  return {TypedChar::Kind::Byte, input.bytes.front()};
}

}  // namespace mnemora

#include "platform/boxtext.h"

#include "platform/win1252.h"

namespace mnemora {
namespace {

constexpr char16_t kBreak = QChar::ParagraphSeparator;

bool IsMark(QChar c) { return c == kLoneCrMark || c == kLoneLfMark; }

bool IsControl(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  return b < 0x20 || b == 0x7F;
}

}  // namespace

QString BoxTextFromBytes(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char b = bytes[i];
    if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      text += kBreak;
      ++i;
    } else if (b == '\r') {
      text += kLoneCrMark;
    } else if (b == '\n') {
      text += kLoneLfMark;
    } else {
      text += FromWin1252(b);
    }
  }
  return text;
}

std::optional<std::string> BytesFromBoxText(QStringView text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) {
    if (c == kBreak) {
      bytes += "\r\n";
    } else if (c == kLoneCrMark) {
      bytes += '\r';
    } else if (c == kLoneLfMark) {
      bytes += '\n';
    } else if (const std::optional<char> b = ToWin1252(c)) {
      bytes += *b;
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

QString BoxTextOfTyped(char byte) {
  if (byte == '\r') return QString(kBreak);
  if (IsControl(byte)) return {};
  return QString(FromWin1252(byte));
}

std::optional<QString> BoxTextFromPaste(QStringView text) {
  QString result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n' || c == kBreak || c == QChar::LineSeparator) {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      result += kBreak;
    } else if (IsMark(c) || ToWin1252(c)) {
      result += c;
    } else {
      return std::nullopt;
    }
  }
  return result;
}

QString PasteFromBoxText(QStringView text) {
  QString result = text.toString();
  result.replace(kBreak, u'\n');
  return result;
}

}  // namespace mnemora

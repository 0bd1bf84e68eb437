#include "platform/boxtext.h"

#include "platform/win1252.h"

namespace mnemora {
namespace {

bool IsControl(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  return b < 0x20 || b == 0x7F;
}

}  // namespace

QString ReadableText(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char b = bytes[i];
    if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      *out++ = u'\n';
      ++i;
    } else if (b == '\r') {
      *out++ = kLoneCrMark;
    } else if (b == '\n') {
      *out++ = kLoneLfMark;
    } else {
      *out++ = FromWin1252(b);
    }
  }
  text.truncate(out - text.constData());
  return text;
}

std::string BytesOfTyped(char byte) {
  if (byte == '\r') return "\r\n";
  if (IsControl(byte)) return {};
  return std::string(1, byte);
}

std::optional<std::string> BytesFromPaste(QStringView text) {
  std::string bytes(static_cast<std::size_t>(text.size()), '\0');
  std::size_t size = 0;
  const auto put = [&](char byte) {
    if (size == bytes.size()) bytes.resize(bytes.size() * 2);
    bytes[size++] = byte;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // Most of a text: ASCII and the Latin-1 letters are their own bytes.
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF)) {
      put(static_cast<char>(c));
    } else if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator ||
               c == QChar::LineSeparator) {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      put('\r');
      put('\n');
    } else if (c == kLoneCrMark) {
      put('\r');
    } else if (c == kLoneLfMark) {
      put('\n');
    } else if (const std::optional<char> byte = ToWin1252(QChar(c))) {
      put(*byte);
    } else {
      return std::nullopt;
    }
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace mnemora

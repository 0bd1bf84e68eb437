#include "platform/win1252.h"

#include "cards/win1252.h"

namespace mnemora {

QChar FromWin1252(char byte) { return QChar(Win1252CodePoint(byte)); }

QString FromWin1252(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (char b : bytes) *out++ = FromWin1252(b);
  return text;
}

std::optional<char> ToWin1252(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
  for (int b = 0x80; b < 0xA0; ++b) {
    if (Win1252CodePoint(static_cast<char>(b)) == u) return static_cast<char>(b);
  }
  return std::nullopt;
}

std::optional<std::string> ToWin1252(QStringView text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) {
    const std::optional<char> b = ToWin1252(c);
    if (!b) return std::nullopt;
    bytes.push_back(*b);
  }
  return bytes;
}

}  // namespace mnemora

#include "cardbox/boxtext.h"

#include <QSet>
#include <QStringList>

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

std::size_t CharsBetween(std::string_view bytes, std::size_t from, std::size_t to) {
  std::size_t breaks = 0;
  const std::string_view span = bytes.substr(from, to - from);
  for (std::size_t at = span.find('\r'); at != std::string_view::npos;
       at = span.find('\r', at + 1)) {
    if (at + 1 < span.size() && span[at + 1] == '\n') ++breaks;
  }
  return span.size() - breaks;
}

std::optional<std::size_t> StepChars(std::string_view bytes, std::size_t from, std::int64_t chars) {
  const auto is_break = [&](std::size_t at) {
    return at + 1 < bytes.size() && bytes[at] == '\r' && bytes[at + 1] == '\n';
  };
  std::size_t at = from;
  for (; chars > 0; --chars) {
    if (at == bytes.size()) return std::nullopt;
    at += is_break(at) ? 2 : 1;
  }
  for (; chars < 0; ++chars) {
    if (at == 0) return std::nullopt;
    at -= at >= 2 && is_break(at - 2) ? 2 : 1;
  }
  return at;
}

std::string BytesOfTyped(char byte) {
  if (byte == '\r') return "\r\n";
  if (IsControl(byte)) return {};
  return std::string(1, byte);
}

namespace {

// The bytes of text that holds nothing to compose, or nullopt at the first
// character that a set file cannot store as it stands.
std::optional<std::string> PlainBytes(QStringView text) {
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
    } else if (const std::optional<char> byte = c == 0 ? std::nullopt : ToWin1252(QChar(c))) {
      put(*byte);
    } else {
      return std::nullopt;
    }
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace

BoxInput BytesFromInput(QStringView text) {
  // Every character Windows-1252 holds is already composed, so text that
  // converts as it stands is its own composition: only the rest pays for NFC.
  if (std::optional<std::string> bytes = PlainBytes(text)) return {std::move(*bytes), {}};
  const QString composed = text.toString().normalized(QString::NormalizationForm_C);
  if (std::optional<std::string> bytes = PlainBytes(composed)) return {std::move(*bytes), {}};
  BoxInput input;
  QSet<char32_t> seen;
  for (qsizetype i = 0; i < composed.size(); ++i) {
    // A character beyond the first 65536 is two halves, refused as one.
    qsizetype length = 1;
    char32_t code = composed[i].unicode();
    if (composed[i].isHighSurrogate() && i + 1 < composed.size() &&
        composed[i + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(composed[i], composed[i + 1]);
      length = 2;
    }
    if (!PlainBytes(QStringView(composed).sliced(i, length)) && !seen.contains(code)) {
      seen.insert(code);
      input.refused.push_back(code);
    }
    i += length - 1;
  }
  return input;
}

QString RefusedInputMessage(const std::vector<char32_t>& refused) {
  // Enough to find them; a text of thousands would fill the screen.
  constexpr std::size_t kNamed = 10;
  QStringList named;
  for (std::size_t i = 0; i < refused.size() && i < kNamed; ++i) {
    const char32_t code = refused[i];
    const QString number =
        QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
    // Marks, controls and blanks show nothing alone: their number says which.
    const QChar::Category kind = QChar::category(code);
    const bool visible = QChar::isPrint(code) && kind != QChar::Mark_NonSpacing &&
                         kind != QChar::Mark_SpacingCombining && kind != QChar::Mark_Enclosing &&
                         kind != QChar::Separator_Space;
    named << (visible ? QString::fromUcs4(&code, 1) + QStringLiteral(" (") + number + u')'
                      : number);
  }
  QString list = named.join(QStringLiteral(", "));
  if (refused.size() > kNamed) {
    list += QStringLiteral(" and %1 more").arg(refused.size() - kNamed);
  }
  return QStringLiteral("Nothing was pasted: a set file cannot store ") + list + u'.';
}

}  // namespace mnemora

#include "platform/boxtext.h"

#include <QSet>
#include <QStringList>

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

BoxInput BoxTextFromInput(QStringView text) {
  const QString composed = text.toString().normalized(QString::NormalizationForm_C);
  BoxInput input;
  input.text.reserve(composed.size());
  QSet<char32_t> seen;
  for (qsizetype i = 0; i < composed.size(); ++i) {
    const QChar c = composed[i];
    if (c == u'\r' || c == u'\n' || c == kBreak || c == QChar::LineSeparator) {
      if (c == u'\r' && i + 1 < composed.size() && composed[i + 1] == u'\n') ++i;
      input.text += kBreak;
    } else if (IsMark(c) || (c != u'\0' && ToWin1252(c))) {
      input.text += c;
    } else {
      // A character beyond the first 65536 is two halves, refused as one.
      char32_t code = c.unicode();
      if (c.isHighSurrogate() && i + 1 < composed.size() && composed[i + 1].isLowSurrogate()) {
        code = QChar::surrogateToUcs4(c, composed[++i]);
      }
      if (!seen.contains(code)) {
        seen.insert(code);
        input.refused.push_back(code);
      }
    }
  }
  if (!input.refused.empty()) input.text.clear();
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

QString PasteFromBoxText(QStringView text) {
  QString result = text.toString();
  result.replace(kBreak, u'\n');
  return result;
}

}  // namespace mnemora

#include "editor/rowsearch.h"

#include <QChar>

#include "cardbox/boxtext.h"
#include "editor/cardlistmodel.h"
#include "platform/win1252.h"

namespace mnemora {
namespace {

char32_t Fold(char32_t c) { return QChar::toCaseFolded(c); }

// Every byte's character as a row shows it, folded; CR and LF as they show
// alone, and CR LF as the one mark it shows as.
struct FoldedBytes {
  FoldedBytes() {
    for (int b = 0; b < 256; ++b) bytes[b] = Fold(FromWin1252(static_cast<char>(b)).unicode());
    bytes['\r'] = Fold(kLoneCrMark);
    bytes['\n'] = Fold(kLoneLfMark);
  }
  std::array<char32_t, 256> bytes{};
  char32_t line_break = Fold(kLineBreakMark);
};

const FoldedBytes& Folded() {
  static const FoldedBytes folded;
  return folded;
}

}  // namespace

RowPrefix::RowPrefix(QStringView typed) {
  // As Qt folds the typed text: a surrogate pair folds as one character, in
  // the place of its second half, so it can never match a row's character.
  char32_t last = 0;
  for (const QChar unit : typed) {
    char32_t c = unit.unicode();
    if (QChar::isLowSurrogate(c) && QChar::isHighSurrogate(last)) {
      c = QChar::surrogateToUcs4(static_cast<char16_t>(last), static_cast<char16_t>(c));
    }
    last = unit.unicode();
    folded_.push_back(Fold(c));
  }
  const FoldedBytes& folded = Folded();
  for (int b = 0; b < 256; ++b) {
    first_[b] = folded_.empty() || folded.bytes[b] == folded_.front() ||
                (b == '\r' && folded.line_break == folded_.front());
  }
  first_[0] = first_[0] || folded_.empty();
}

bool RowPrefix::StartsFromFirst(std::string_view line) const {
  const FoldedBytes& folded = Folded();
  std::size_t i = 0;
  for (const char32_t wanted : folded_) {
    if (i == line.size()) return false;
    const auto b = static_cast<unsigned char>(line[i]);
    char32_t shown = folded.bytes[b];
    if (b == '\r' && i + 1 < line.size() && line[i + 1] == '\n') {
      shown = folded.line_break;
      ++i;
    }
    ++i;
    if (shown != wanted) return false;
  }
  return true;
}

}  // namespace mnemora

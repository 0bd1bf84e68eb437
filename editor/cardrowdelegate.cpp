#include "editor/cardrowdelegate.h"

#include <QFontMetricsF>
#include <algorithm>

#include "cardbox/boxtext.h"
#include "editor/cardlistmodel.h"
#include "platform/win1252.h"

namespace mnemora {
namespace {

// Characters drawn without width that a row's start may hold before the text
// is cut regardless: the row would show nothing of them.
constexpr std::size_t kMostWithoutWidth = 256;

// A line this short costs next to nothing to lay out whole; only longer ones
// are measured, so a set of short cards never needs the widths.
constexpr std::size_t kAlwaysWhole = 256;

}  // namespace

RowAdvances::RowAdvances(const QFont& font) {
  const QFontMetricsF metrics(font);
  const auto advance = [&metrics](QChar c) {
    return std::max<qreal>(0, metrics.horizontalAdvance(QString(c)));
  };
  for (int b = 0; b < 256; ++b) bytes[b] = advance(FromWin1252(static_cast<char>(b)));
  bytes['\r'] = advance(kLoneCrMark);
  bytes['\n'] = advance(kLoneLfMark);
  // A tab reaches the next tab stop, which may be right beside it.
  bytes['\t'] = 0;
  line_break = advance(kLineBreakMark);
  narrowest = line_break > 0 ? line_break : 1;
  for (const qreal width : bytes) {
    if (width > 0) narrowest = std::min(narrowest, width);
  }
}

std::size_t ShownBytes(std::string_view line, const RowAdvances& advances, qreal width) {
  const qreal wanted = 2 * width;
  // Enough characters to fill it even if every one were the narrowest.
  const qreal most = std::min<qreal>(static_cast<qreal>(line.size()), wanted / advances.narrowest) +
                     kMostWithoutWidth;
  qreal filled = 0;
  std::size_t i = 0;
  for (std::size_t units = 0; i < line.size() && filled < wanted && units < most; ++units) {
    const auto b = static_cast<unsigned char>(line[i]);
    if (b == '\r' && i + 1 < line.size() && line[i + 1] == '\n') {
      filled += advances.line_break;
      i += 2;
    } else {
      filled += advances.bytes[b];
      ++i;
    }
  }
  return i;
}

void CardRowDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
  const auto* cards = qobject_cast<const CardListModel*>(index.model());
  if (cards == nullptr || option->rect.width() <= 0 || index.row() >= cards->Count()) {
    QStyledItemDelegate::initStyleOption(option, index);
    return;
  }
  // All that Qt's delegate takes from a model that has nothing but the text.
  option->index = index;
  option->features |= QStyleOptionViewItem::HasDisplay;
  const std::string_view line = cards->Line(index.row());
  const std::size_t shown = line.size() <= kAlwaysWhole
                                ? line.size()
                                : ShownBytes(line, AdvancesFor(option->font), option->rect.width());
  option->text = RowText(line.substr(0, shown));
  option->styleObject = nullptr;
}

const RowAdvances& CardRowDelegate::AdvancesFor(const QFont& font) const {
  if (!advances_ || font != font_) {
    advances_.emplace(font);
    font_ = font;
  }
  return *advances_;
}

}  // namespace mnemora

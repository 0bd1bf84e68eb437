#pragma once

#include <QFont>
#include <QStyledItemDelegate>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace mnemora {

// How wide each byte of a card line is drawn in a row's font, a line break
// counting as the one mark it shows as; at least zero, never more than what a
// run of text gives it, so the sum over a start of the line is never wider
// than that start drawn (kerning aside, which the margin below allows for).
struct RowAdvances {
  explicit RowAdvances(const QFont& font);

  std::array<qreal, 256> bytes{};
  qreal line_break = 0;
  // The narrowest character that takes room.
  qreal narrowest = 1;
};

// The bytes of the line's start that a row `width` pixels wide can show, with
// room to spare: the start is twice as wide as the row, so the text drawn and
// elided at the row's edge is the one the whole line gives. Characters drawn
// without width (a soft hyphen, a form feed, a tab at a tab stop) count with
// none, up to a few hundred of them. A line break is never cut in two.
std::size_t ShownBytes(std::string_view line, const RowAdvances& advances, qreal width);

// Paints the card list's rows from the start of their card lines: only what a
// row can show is turned into text and laid out, however long the card. Qt's
// own delegate lays out the whole text on every paint, most of a second for a
// card of a megabyte. What the row shows is the same.
class CardRowDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  const RowAdvances& AdvancesFor(const QFont& font) const;

  mutable QFont font_;
  mutable std::optional<RowAdvances> advances_;
};

}  // namespace mnemora

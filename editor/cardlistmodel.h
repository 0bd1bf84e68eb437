#pragma once

#include <QAbstractListModel>
#include <string_view>

#include "cards/linelist.h"

namespace mnemora {

// The editor's card lines as a list model. The lines stay Windows-1252 bytes in
// one LineList; a row becomes a QString only when a view asks for it, which it
// does for the rows it paints, so a million cards cost no more than their bytes.
class CardListModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit CardListModel(QObject* parent = nullptr);

  const LineList& Lines() const { return lines_; }
  std::string_view Line(int row) const { return lines_.Text(row); }

  void Add(std::string_view line);
  void Delete(int row);
  // Moves the line at `from` to the place `to`, the lines between shifting by one.
  void Move(int from, int to);
  void Replace(LineList lines);
  void Clear();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  LineList lines_;
};

// A card line as one row of text: each line break becomes a visible mark, so a
// card of several lines still takes one row.
QString RowText(std::string_view line);

inline constexpr char16_t kLineBreakMark = u'\u21B5';

}  // namespace mnemora

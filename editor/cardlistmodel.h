#pragma once

#include <QAbstractListModel>
#include <string>
#include <string_view>
#include <vector>

#include "cards/linelist.h"

namespace mnemora {

class RowPrefix;

// The editor's card lines as a list model. The lines stay Windows-1252 bytes in
// one LineList; a row becomes a QString only when a view asks for it, which it
// does for the rows it paints, so a million cards cost no more than their bytes.
// The rows are numbers of lines in that list, so deleting or moving a card in a
// million shifts a few megabytes of numbers, not a million strings; a deleted
// line's bytes stay until the deleted lines outnumber the live ones, or the set
// is replaced or cleared.
class CardListModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit CardListModel(QObject* parent = nullptr);

  int Count() const { return static_cast<int>(rows_.size()); }
  // Rows outside 0 <= row < Count() throw IndexError.
  std::string_view Line(int row) const;

  void Add(std::string_view line);
  void Delete(int row);
  // Moves the line at `from` to the place `to`, the lines between shifting by one.
  void Move(int from, int to);
  void Replace(LineList lines);
  void Clear();
  // Writes the set file of the lines in row order, each encoded straight from
  // where the list keeps it: the set never exists twice, encoded and not.
  void SaveToFile(const std::string& path) const;
  // The first row from `from` on whose text starts with the prefix, going on
  // from the first row after the last; -1 when none does.
  int FindRow(const RowPrefix& prefix, int from) const;

  // Asked for each row painted and each row the selection is checked against,
  // so it skips the base class's checks through the other virtual calls.
  QModelIndex index(int row, int column = 0,
                    const QModelIndex& parent = QModelIndex()) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  // Deleted lines a set of any size may keep before they are dropped.
  static constexpr int kDeletedAllowance = 1024;

  void Check(int row) const;
  void DropDeletedLines();

  LineList lines_;
  std::vector<int> rows_;  // row -> line of lines_
  // The first byte of each line of lines_ (0 for an empty one), as far as a
  // search has needed them: a search looks at a byte a row instead of at a
  // line of the set's memory a row.
  mutable std::vector<unsigned char> firsts_;
};

// A card line as one row of text: each line break becomes a visible mark, so a
// card of several lines still takes one row. A row shows no more of its line
// than the widest screen could: a card line of megabytes, laid out whole at
// every paint, kept the editor busy for seconds each time.
QString RowText(std::string_view line);
// How many bytes of the line its row's first `characters` characters take; a
// line break is one character.
std::size_t RowBytes(std::string_view line, std::size_t characters);

inline constexpr std::size_t kRowTextBytes = 8192;

inline constexpr char16_t kLineBreakMark = u'\u21B5';

}  // namespace mnemora

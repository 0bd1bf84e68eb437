#include "editor/cardlistmodel.h"

#include <utility>

#include "platform/boxtext.h"
#include "platform/win1252.h"

namespace mnemora {

CardListModel::CardListModel(QObject* parent) : QAbstractListModel(parent) {}

void CardListModel::Add(std::string_view line) {
  const int row = lines_.Count();
  beginInsertRows(QModelIndex(), row, row);
  lines_.Add(line);
  endInsertRows();
}

void CardListModel::Delete(int row) {
  lines_.Text(row);  // throws for a row that is not there, before the views hear of it
  beginRemoveRows(QModelIndex(), row, row);
  lines_.Delete(row);
  endRemoveRows();
}

void CardListModel::Move(int from, int to) {
  lines_.Text(from);
  lines_.Text(to);
  if (from == to) return;
  // Qt names the place in front of which the row lands, counted before the move.
  beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
  lines_.Move(from, to);
  endMoveRows();
}

void CardListModel::Replace(LineList lines) {
  beginResetModel();
  std::swap(lines_, lines);
  endResetModel();
  // The old lines go here, after the views have let go of them.
}

void CardListModel::Clear() { Replace(LineList()); }

int CardListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : lines_.Count();
}

QVariant CardListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= lines_.Count()) return {};
  return RowText(lines_.Text(index.row()));
}

QString RowText(std::string_view line) {
  QString text;
  text.reserve(static_cast<qsizetype>(line.size()));
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\r' && i + 1 < line.size() && line[i + 1] == '\n') {
      text += kLineBreakMark;
      ++i;
    } else if (line[i] == '\r') {
      text += kLoneCrMark;
    } else if (line[i] == '\n') {
      text += kLoneLfMark;
    } else {
      text += FromWin1252(line[i]);
    }
  }
  return text;
}

}  // namespace mnemora

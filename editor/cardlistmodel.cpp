#include "editor/cardlistmodel.h"

#include <algorithm>
#include <new>
#include <numeric>
#include <utility>

#include "cardbox/boxtext.h"
#include "cards/errors.h"
#include "cards/setfile.h"
#include "editor/rowsearch.h"
#include "platform/win1252.h"

namespace mnemora {

CardListModel::CardListModel(QObject* parent) : QAbstractListModel(parent) {}

void CardListModel::Check(int row) const {
  if (row < 0 || row >= Count()) throw IndexError(row);
}

std::string_view CardListModel::Line(int row) const {
  Check(row);
  return lines_.Text(rows_[static_cast<std::size_t>(row)]);
}

void CardListModel::Add(std::string_view line) {
  const int row = Count();
  beginInsertRows(QModelIndex(), row, row);
  lines_.Add(line);
  rows_.push_back(lines_.Count() - 1);
  endInsertRows();
}

// Rows outside the list throw before the views hear of them.
void CardListModel::Delete(int row) {
  Check(row);
  beginRemoveRows(QModelIndex(), row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
  // A long session of adds and deletes must cost no more than the set it
  // leaves: once the deleted lines outnumber the live ones (and a small
  // allowance), the live ones move to a fresh list. Every delete pays for the
  // copy in turn, so it stays cheap even in a set of a million cards.
  if (lines_.Count() - Count() > std::max(Count(), kDeletedAllowance)) DropDeletedLines();
}

// Only a saving of memory: without the memory for the live lines' copy the
// deleted ones stay until a later delete finds it, and the delete that asked
// is done all the same.
void CardListModel::DropDeletedLines() {
  LineList live;
  try {
    live.Reserve(Count());
    for (const int line : rows_) live.Add(lines_.Text(line));
  } catch (const std::bad_alloc&) {
    return;
  }
  lines_ = std::move(live);
  firsts_ = {};
  std::iota(rows_.begin(), rows_.end(), 0);
}

void CardListModel::Move(int from, int to) {
  Check(from);
  Check(to);
  if (from == to) return;
  // Qt names the place in front of which the row lands, counted before the move.
  beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
  const auto first = rows_.begin();
  if (from < to) {
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else {
    std::rotate(first + to, first + from, first + from + 1);
  }
  endMoveRows();
}

void CardListModel::Replace(LineList lines) {
  // The new rows come first: a set too large for memory fails here, with the
  // old set still whole and shown.
  std::vector<int> rows(static_cast<std::size_t>(lines.Count()));
  std::iota(rows.begin(), rows.end(), 0);
  beginResetModel();
  std::swap(lines_, lines);
  firsts_ = {};
  rows_.swap(rows);
  endResetModel();
  // The old lines and rows go here, after the views have let go of them.
}

void CardListModel::Clear() { Replace(LineList()); }

void CardListModel::SaveToFile(const std::string& path) const {
  TextViews texts;
  texts.reserve(rows_.size());
  for (const int line : rows_) texts.push_back(lines_.Text(line));
  SaveSetFile(texts, path);
}

int CardListModel::FindRow(const RowPrefix& prefix, int from) const {
  const int count = Count();
  if (count == 0) return -1;
  from = std::clamp(from, 0, count - 1);
  const std::span<const std::string_view> texts = lines_.Texts();
  // Lines added since the last search get their first bytes now.
  for (std::size_t line = firsts_.size(); line < texts.size(); ++line) {
    firsts_.push_back(texts[line].empty() ? 0 : static_cast<unsigned char>(texts[line].front()));
  }
  const auto find = [&](int first, int end) {
    for (int row = first; row < end; ++row) {
      const auto line = static_cast<std::size_t>(rows_[static_cast<std::size_t>(row)]);
      if (prefix.MayStart(firsts_[line]) && prefix.Starts(texts[line])) return row;
    }
    return -1;
  };
  const int found = find(from, count);
  return found >= 0 ? found : find(0, from);
}

QModelIndex CardListModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || row >= Count() || column != 0 || parent.isValid()) return {};
  return createIndex(row, column);
}

int CardListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

QVariant CardListModel::data(const QModelIndex& index, int role) const {
  // An index kept from before a delete may name a row that is gone.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Count()) return {};
  return RowText(Line(index.row()));
}

QString RowText(std::string_view line) {
  // The start of a line break that the cut would halve goes with it.
  const std::size_t shown = line.size() > kRowTextBytes && line[kRowTextBytes - 1] == '\r'
                                ? kRowTextBytes - 1
                                : kRowTextBytes;
  line = line.substr(0, shown);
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

std::size_t RowBytes(std::string_view line, std::size_t characters) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < characters && i < line.size(); ++n) {
    i += line[i] == '\r' && i + 1 < line.size() && line[i + 1] == '\n' ? 2 : 1;
  }
  return i;
}

}  // namespace mnemora

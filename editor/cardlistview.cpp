#include "editor/cardlistview.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>

#include "editor/cardlistaccessible.h"
#include "editor/cardlistmodel.h"
#include "editor/cardrowdelegate.h"
#include "editor/rowsearch.h"

namespace mnemora {

CardListView::CardListView(QWidget* parent) : QAbstractItemView(parent) {
  InstallCardListAccessibility();
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideRight);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setItemDelegate(new CardRowDelegate(this));
}

void CardListView::setModel(QAbstractItemModel* model) {
  for (const QMetaObject::Connection& connection : model_connections_) disconnect(connection);
  model_connections_.clear();
  QAbstractItemView::setModel(model);
  if (model == nullptr) return;
  // The item view itself keeps the scroll bar as it was when rows come and go.
  auto follow = [this, model](auto signal) {
    model_connections_ << connect(model, signal, this, &CardListView::RowsChanged);
  };
  follow(&QAbstractItemModel::rowsInserted);
  follow(&QAbstractItemModel::rowsRemoved);
  follow(&QAbstractItemModel::rowsMoved);
  follow(&QAbstractItemModel::modelReset);
  follow(&QAbstractItemModel::layoutChanged);
  auto changed = [this](int first) { CardRowsChanged(*this, first); };
  model_connections_ << connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                [changed](const QModelIndex&, int first, int) { changed(first); });
  model_connections_ << connect(model, &QAbstractItemModel::rowsInserted, this,
                                [changed](const QModelIndex&, int first, int) { changed(first); });
  model_connections_ << connect(model, &QAbstractItemModel::rowsMoved, this,
                                [changed](const QModelIndex&, int first, int, const QModelIndex&,
                                          int to) { changed(std::min(first, to)); });
  model_connections_ << connect(model, &QAbstractItemModel::layoutChanged, this,
                                [changed] { changed(0); });
}

void CardListView::reset() {
  CardRowsChanged(*this, 0);
  QAbstractItemView::reset();
  verticalScrollBar()->setValue(0);
}

void CardListView::RowsChanged() {
  updateGeometries();
  viewport()->update();
}

int CardListView::Rows() const { return model() == nullptr ? 0 : model()->rowCount(rootIndex()); }

int CardListView::FullRows() const { return std::max(1, viewport()->height() / kLineHeight); }

int CardListView::TopRow() const { return verticalScrollBar()->value(); }

int CardListView::RowAt(int y) const {
  // Division rounds toward zero; a point above the viewport is above the top row.
  const int lines = y >= 0 ? y / kLineHeight : (y - kLineHeight + 1) / kLineHeight;
  return TopRow() + lines;
}

int CardListView::SelectedRow() const {
  if (selectionModel() == nullptr) return -1;
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.constFirst().row();
}

// A delete or a move leaves the row current that was current before, under
// another number, so the item view raises nothing; the row selected after the
// change is announced here.
void CardListView::SelectRow(int row) {
  {
    const QScopedValueRollback quiet(announce_, false);
    const QModelIndex index = model()->index(row, 0, rootIndex());
    if (index.isValid()) {
      selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
      scrollTo(index);
    } else {
      selectionModel()->clear();
    }
  }
  AnnounceFocus();
}

QRect CardListView::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.parent() != rootIndex() || index.row() >= Rows()) return {};
  return {0, (index.row() - TopRow()) * kLineHeight, viewport()->width(), kLineHeight};
}

QModelIndex CardListView::indexAt(const QPoint& point) const {
  if (model() == nullptr || point.x() < 0 || point.x() >= viewport()->width()) return {};
  const int row = RowAt(point.y());
  if (row < 0 || row >= Rows()) return {};
  return model()->index(row, 0, rootIndex());
}

void CardListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (keep_scroll_ || !index.isValid() || index.row() >= Rows()) return;
  const int row = index.row();
  const int shown = FullRows();
  int top = TopRow();
  switch (hint) {
    case EnsureVisible:
      if (row < top) {
        top = row;
      } else if (row >= top + shown) {
        top = row - shown + 1;
      }
      break;
    case PositionAtTop:
      top = row;
      break;
    case PositionAtBottom:
      top = row - shown + 1;
      break;
    case PositionAtCenter:
      top = row - shown / 2;
      break;
  }
  verticalScrollBar()->setValue(top);  // the scroll bar keeps it within the list
}

void CardListView::keyboardSearch(const QString& search) {
  const auto* cards = qobject_cast<const CardListModel*>(model());
  if (cards == nullptr) {
    QAbstractItemView::keyboardSearch(search);
    return;
  }
  const int rows = Rows();
  if (rows == 0) return;
  // Qt's rule: letters typed within the keyboard interval of each other make
  // one text, searched from the current row on; a new text, or the same
  // letter again and again, starts from the row after it.
  const QModelIndex current = currentIndex();
  int start = current.isValid() ? current.row() : 0;
  bool skip = false;
  const bool timed = typed_time_.isValid();
  const qint64 elapsed = timed ? typed_time_.restart() : 0;
  if (!timed) typed_time_.start();
  if (search.isEmpty() || !timed || elapsed > QApplication::keyboardInputInterval()) {
    typed_ = search;
    skip = current.isValid();
  } else {
    typed_ += search;
  }
  if (typed_.size() > 1 && typed_.count(typed_.back()) == typed_.size()) skip = true;
  if (skip) start = start < rows - 1 ? start + 1 : 0;
  const int found = cards->FindRow(RowPrefix(typed_), start);
  if (found >= 0) setCurrentIndex(model()->index(found, 0, rootIndex()));
}

QModelIndex CardListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  const int rows = Rows();
  if (rows == 0) return {};
  const QModelIndex current = currentIndex();
  // Without a current row, any move lands on the first.
  if (!current.isValid()) return model()->index(0, 0, rootIndex());
  int row = current.row();
  switch (action) {
    case MoveUp:
    case MovePrevious:
      --row;
      break;
    case MoveDown:
    case MoveNext:
      ++row;
      break;
    case MovePageUp:
      row -= FullRows();
      break;
    case MovePageDown:
      row += FullRows();
      break;
    case MoveHome:
      row = 0;
      break;
    case MoveEnd:
      row = rows - 1;
      break;
    case MoveLeft:
    case MoveRight:
      break;
  }
  return model()->index(std::clamp(row, 0, rows - 1), 0, rootIndex());
}

int CardListView::horizontalOffset() const { return 0; }

int CardListView::verticalOffset() const { return TopRow() * kLineHeight; }

bool CardListView::isIndexHidden(const QModelIndex&) const { return false; }

void CardListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  const QRect rows = rect.normalized();
  const int first = std::max(RowAt(rows.top()), 0);
  const int last = std::min(RowAt(rows.bottom()), Rows() - 1);
  QItemSelection selection;
  if (first <= last) {
    selection.select(model()->index(first, 0, rootIndex()), model()->index(last, 0, rootIndex()));
  }
  selectionModel()->select(selection, command);
}

// A list box of single selection keeps its selected row until the user selects
// another: Qt's item view lets Ctrl+click or Ctrl+Space take it away, and a
// click below the last row, and Delete and the moves then have nothing to act on.
QItemSelectionModel::SelectionFlags CardListView::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
  if (!index.isValid()) return QItemSelectionModel::NoUpdate;
  const QItemSelectionModel::SelectionFlags command =
      QAbstractItemView::selectionCommand(index, event);
  if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)) {
    return QItemSelectionModel::ClearAndSelect;
  }
  return command;
}

QRegion CardListView::visualRegionForSelection(const QItemSelection& selection) const {
  // Only the rows shown matter, however many are selected.
  const int top = TopRow();
  const int bottom = top + FullRows();
  QRegion region;
  for (const QItemSelectionRange& range : selection) {
    if (range.parent() != rootIndex()) continue;
    const int first = std::max(range.top(), top);
    const int last = std::min(range.bottom(), bottom);
    if (first > last) continue;
    region += QRect(0, (first - top) * kLineHeight, viewport()->width(),
                    (last - first + 1) * kLineHeight);
  }
  return region;
}

void CardListView::updateGeometries() {
  const int shown = FullRows();
  QScrollBar& bar = *verticalScrollBar();
  bar.setRange(0, std::max(0, Rows() - shown));
  bar.setSingleStep(1);
  bar.setPageStep(shown);
  QAbstractItemView::updateGeometries();
}

void CardListView::scrollContentsBy(int, int) { viewport()->update(); }

void CardListView::paintEvent(QPaintEvent* event) {
  if (model() == nullptr) return;
  QPainter painter(viewport());
  QStyleOptionViewItem base;
  initViewItemOption(&base);
  const QModelIndex current = currentIndex();
  const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
  const QRect dirty = event->rect();
  const int top = TopRow();
  const int first = std::max(RowAt(dirty.top()), top);
  const int last = std::min(RowAt(dirty.bottom()), Rows() - 1);
  for (int row = first; row <= last; ++row) {
    const QModelIndex index = model()->index(row, 0, rootIndex());
    QStyleOptionViewItem option = base;
    option.rect = visualRect(index);
    if (selectionModel()->isSelected(index)) option.state |= QStyle::State_Selected;
    if (focus && index == current) option.state |= QStyle::State_HasFocus;
    itemDelegateForIndex(index)->paint(&painter, option, index);
  }
}

void CardListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QAbstractItemView::currentChanged(current, previous);
  // While rows are removed the item view moves the current row off them, and
  // the number it has then names another row once they are gone.
  if (announce_ && !keep_scroll_ && current.isValid()) AnnounceFocus();
}

// The item view cannot tell which of our accessible children a row is.
void CardListView::AnnounceFocus() {
  if (!QAccessible::isActive() || !hasFocus()) return;
  QAccessibleEvent event(this, QAccessible::Focus);
  const QModelIndex current = currentIndex();
  if (current.isValid()) event.setChild(current.row());
  QAccessible::updateAccessibility(&event);
}

void CardListView::focusInEvent(QFocusEvent* event) {
  QAbstractItemView::focusInEvent(event);
  // Qt announces the list itself once the focus has come, after the row the
  // item view made current on the way in: the row is announced after it, as
  // the place in the list the keys act on.
  QMetaObject::invokeMethod(this, &CardListView::AnnounceFocus, Qt::QueuedConnection);
}

void CardListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  // The item view moves the current row off the rows going, and would scroll
  // to the row after them: a list box keeps its rows in place.
  const QScopedValueRollback keep(keep_scroll_, true);
  QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

void CardListView::mousePressEvent(QMouseEvent* event) {
  // Only the left button chooses. A right press selects the row it points at,
  // as the program selects one, so that the menu it opens acts on that row
  // without copying it over the card being typed; below the last row it
  // changes nothing. A middle press does nothing.
  if (event->button() == Qt::RightButton) {
    const QModelIndex pressed = indexAt(event->position().toPoint());
    if (pressed.isValid()) SelectRow(pressed.row());
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  chosen_ = false;
  {
    const QScopedValueRollback users(users_event_, true);
    QAbstractItemView::mousePressEvent(event);
  }
  // A press on the row that was already selected chooses it again.
  const QModelIndex pressed = indexAt(event->position().toPoint());
  if (!chosen_ && pressed.isValid() && selectionModel()->isSelected(pressed)) {
    emit LineChosen(pressed.row());
  }
}

void CardListView::mouseMoveEvent(QMouseEvent* event) {
  const QScopedValueRollback users(users_event_, true);
  QAbstractItemView::mouseMoveEvent(event);
}

void CardListView::keyPressEvent(QKeyEvent* event) {
  const QScopedValueRollback users(users_event_, true);
  QAbstractItemView::keyPressEvent(event);
}

void CardListView::selectionChanged(const QItemSelection& selected,
                                    const QItemSelection& deselected) {
  QAbstractItemView::selectionChanged(selected, deselected);
  const int row = SelectedRow();
  if (!users_event_ || row < 0) return;
  chosen_ = true;
  emit LineChosen(row);
}

}  // namespace mnemora

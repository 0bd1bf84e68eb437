#include "editor/cardlistview.h"

#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <memory>

namespace mnemora {
namespace {

// Rows as high as the list box's lines; the width is the view's, as items of a
// list that does not wrap stretch across it.
class LineDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {1, CardListView::kLineHeight};
  }
};

}  // namespace

CardListView::CardListView(QWidget* parent) : QListView(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setItemDelegate(std::make_unique<LineDelegate>(this).release());
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideRight);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int CardListView::SelectedRow() const {
  if (selectionModel() == nullptr) return -1;
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.constFirst().row();
}

void CardListView::SelectRow(int row) {
  const QModelIndex index = model()->index(row, 0);
  if (!index.isValid()) {
    selectionModel()->clear();
    return;
  }
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  scrollTo(index);
}

void CardListView::mousePressEvent(QMouseEvent* event) {
  chosen_ = false;
  {
    const QScopedValueRollback users(users_event_, true);
    QListView::mousePressEvent(event);
  }
  // A press on the row that was already selected chooses it again.
  const QModelIndex pressed = indexAt(event->position().toPoint());
  if (!chosen_ && pressed.isValid() && selectionModel()->isSelected(pressed)) {
    emit LineChosen(pressed.row());
  }
}

void CardListView::mouseMoveEvent(QMouseEvent* event) {
  const QScopedValueRollback users(users_event_, true);
  QListView::mouseMoveEvent(event);
}

void CardListView::keyPressEvent(QKeyEvent* event) {
  const QScopedValueRollback users(users_event_, true);
  QListView::keyPressEvent(event);
}

void CardListView::selectionChanged(const QItemSelection& selected,
                                    const QItemSelection& deselected) {
  QListView::selectionChanged(selected, deselected);
  const int row = SelectedRow();
  if (!users_event_ || row < 0) return;
  chosen_ = true;
  emit LineChosen(row);
}

}  // namespace mnemora

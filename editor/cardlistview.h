#pragma once

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QMetaObject>

namespace mnemora {

// The editor's list box: one line per card, one selected at most. Every row is
// as high as every other, so where a row lies follows from its number and the
// scroll position alone: a change to a million rows repaints the dozen shown
// and lays out nothing (a QListView walks every row after each insert, remove,
// move or reset, which took most of a delete's time at a million cards).
// The scroll bar counts rows, as a list box's does.
// LineChosen tells the user's choices apart from the program's: it is raised
// when the user selects a row with the left mouse button or the keyboard, or
// presses the left button on the selected row again, and never when the
// program selects a row. The right button selects the row it points at as
// the program does, for the context menu; the middle one selects nothing.
class CardListView final : public QAbstractItemView {
  Q_OBJECT

 public:
  static constexpr int kLineHeight = 13;

  explicit CardListView(QWidget* parent = nullptr);

  // The selected row, -1 for none.
  int SelectedRow() const;
  // Selects the row (none for -1) and makes it current, as the user would see
  // it, without raising LineChosen.
  void SelectRow(int row);
  // The first row shown at the top.
  int TopRow() const;

  void setModel(QAbstractItemModel* model) override;
  // A set replaced is shown from its first card.
  void reset() override;
  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;
  // Finds the row Qt's item views would find for the letters typed, from the
  // card lines' bytes: Qt's own search makes every row's text, half a second
  // a key in a million cards.
  void keyboardSearch(const QString& search) override;

 signals:
  void LineChosen(int row);

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex& index) const override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

 private:
  int Rows() const;
  // Rows that fit wholly in the viewport, at least one.
  int FullRows() const;
  // Row under a viewport y, which may be past either end of the list.
  int RowAt(int y) const;
  void RowsChanged();
  // Tells a screen reader where the focus is: on the current row, or on the
  // list itself when it has none.
  void AnnounceFocus();

  QList<QMetaObject::Connection> model_connections_;
  // Set while the user's own mouse or key event is being handled.
  bool users_event_ = false;
  bool chosen_ = false;
  // Set while rows are being removed: the rows shown stay where they are.
  bool keep_scroll_ = false;
  // Cleared while the program selects a row, which announces it once it is done.
  bool announce_ = true;
  // The letters typed so far, and the time since the last one.
  QString typed_;
  QElapsedTimer typed_time_;
};

}  // namespace mnemora

#pragma once

#include <QListView>

namespace mnemora {

// The editor's list box: one line per card, one selected at most, every row of
// the same height so that a million rows are laid out without measuring them.
// LineChosen tells the user's choices apart from the program's: it is raised
// when the user selects a row with the mouse or the keyboard, or presses the
// mouse on the selected row again, and never when the program selects a row.
class CardListView final : public QListView {
  Q_OBJECT

 public:
  static constexpr int kLineHeight = 13;

  explicit CardListView(QWidget* parent = nullptr);

  // The selected row, -1 for none.
  int SelectedRow() const;
  // Selects the row (none for -1) and makes it current, as the user would see
  // it, without raising LineChosen.
  void SelectRow(int row);

 signals:
  void LineChosen(int row);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

 private:
  // Set while the user's own mouse or key event is being handled.
  bool users_event_ = false;
  bool chosen_ = false;
};

}  // namespace mnemora

#include "editor/cardlistview.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "cards/linelist.h"
#include "editor/cardlistmodel.h"
#include "tests/support/qt_printers.h"

namespace mnemora::testing {
namespace {

// Keeps the rows the view asks it to paint, with where and how.
class RecordingDelegate final : public QStyledItemDelegate {
 public:
  struct Painted {
    int row;
    QRect rect;
    bool selected;
  };
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    painted.push_back({index.row(), option.rect, option.state.testFlag(QStyle::State_Selected)});
    QStyledItemDelegate::paint(painter, option, index);
  }
  mutable std::vector<Painted> painted;
};

class CardListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Fill(1000);
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.resize(200, 140);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    shown = view.viewport()->height() / CardListView::kLineHeight;
    ASSERT_GT(shown, 3);
  }

  void Fill(int rows) {
    LineList lines;
    for (int i = 0; i < rows; ++i) lines.Add("card " + std::to_string(i) + " -=- back");
    model.Replace(std::move(lines));
  }

  // The viewport point in the middle of the n-th row shown from the top.
  static QPoint ShownRow(int n) {
    return {20, n * CardListView::kLineHeight + CardListView::kLineHeight / 2};
  }

  std::vector<RecordingDelegate::Painted> Repaint() {
    delegate.painted.clear();
    view.viewport()->repaint();
    return delegate.painted;
  }

  RecordingDelegate delegate;
  CardListModel model;
  CardListView view;
  int shown = 0;
};

TEST_F(CardListViewTest, PaintsOnlyTheRowsShownWhereTheirNumbersPutThem) {
  view.SelectRow(500);
  ASSERT_EQ(view.TopRow(), 500 - shown + 1);
  const auto painted = Repaint();
  ASSERT_FALSE(painted.empty());
  EXPECT_LE(painted.size(), static_cast<std::size_t>(shown + 1));
  for (std::size_t i = 0; i < painted.size(); ++i) {
    const int row = view.TopRow() + static_cast<int>(i);
    EXPECT_EQ(painted[i].row, row);
    EXPECT_EQ(painted[i].rect, QRect(0, static_cast<int>(i) * 13, view.viewport()->width(), 13));
    EXPECT_EQ(painted[i].selected, row == 500) << row;
  }
}

TEST_F(CardListViewTest, ClicksAndPointsNameTheRowUnderThemAfterScrolling) {
  view.verticalScrollBar()->setValue(700);
  EXPECT_EQ(view.indexAt(ShownRow(2)).row(), 702);
  EXPECT_EQ(view.visualRect(model.index(702, 0)).center().y(), ShownRow(2).y());
  QSignalSpy chosen(&view, &CardListView::LineChosen);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, ShownRow(2));
  EXPECT_EQ(view.SelectedRow(), 702);
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen.at(0).at(0).toInt(), 702);
}

// Unlike Qt's own list view, the selection stays: a list box of single
// selection is never left without one. No line is chosen.
TEST_F(CardListViewTest, AClickBelowTheLastRowChoosesNothingAndKeepsTheSelection) {
  Fill(2);
  view.SelectRow(1);
  QSignalSpy chosen(&view, &CardListView::LineChosen);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, ShownRow(3));
  EXPECT_FALSE(view.indexAt(ShownRow(3)).isValid());
  EXPECT_EQ(view.SelectedRow(), 1);
  EXPECT_EQ(chosen.count(), 0);
}

struct KeyCase {
  const char* name;
  int from;  // -1: nothing current
  Qt::Key key;
  // Rows counted from the page's size where that matters.
  int to_fixed;
  int to_pages;
};

class CardListViewKeyTest : public CardListViewTest,
                            public ::testing::WithParamInterface<KeyCase> {};

TEST_P(CardListViewKeyTest, MovesTheSelectionKeepsItShownAndChoosesIt) {
  const KeyCase& c = GetParam();
  if (c.from >= 0) view.SelectRow(c.from);
  QSignalSpy chosen(&view, &CardListView::LineChosen);
  view.setFocus();
  QTest::keyClick(&view, c.key);
  const int to = c.to_fixed + c.to_pages * shown;
  EXPECT_EQ(view.SelectedRow(), to);
  EXPECT_EQ(view.currentIndex().row(), to);
  EXPECT_LE(view.TopRow(), to);
  EXPECT_GT(view.TopRow() + shown, to);
  if (c.from != to) {
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), to);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CardListViewKeyTest,
    // Taking the focus with nothing selected makes the first row current.
    ::testing::Values(KeyCase{"DownWithNothingSelected", -1, Qt::Key_Down, 1, 0},
                      KeyCase{"Down", 10, Qt::Key_Down, 11, 0}, KeyCase{"Up", 10, Qt::Key_Up, 9, 0},
                      KeyCase{"UpAtTheTop", 0, Qt::Key_Up, 0, 0},
                      KeyCase{"DownAtTheEnd", 999, Qt::Key_Down, 999, 0},
                      KeyCase{"PageDown", 100, Qt::Key_PageDown, 100, 1},
                      KeyCase{"PageUp", 100, Qt::Key_PageUp, 100, -1},
                      KeyCase{"PageUpNearTheTop", 2, Qt::Key_PageUp, 0, 0},
                      KeyCase{"End", 3, Qt::Key_End, 999, 0},
                      KeyCase{"Home", 900, Qt::Key_Home, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CardListViewTest, TheWheelScrollsByRowsWithinTheList) {
  QWheelEvent down(ShownRow(1), view.viewport()->mapToGlobal(ShownRow(1)), {}, {0, -120},
                   Qt::NoButton, {}, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view.viewport(), &down);
  EXPECT_EQ(view.TopRow(), QApplication::wheelScrollLines());
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 1000 - shown);
}

TEST_F(CardListViewTest, DeletingTheSelectedRowLeavesTheRowsShownInPlace) {
  view.SelectRow(500);  // the last row shown
  const int top = view.TopRow();
  model.Delete(500);
  EXPECT_EQ(view.TopRow(), top);
  EXPECT_EQ(view.currentIndex().row(), 500);
}

TEST_F(CardListViewTest, TheScrollBarFollowsRowsComingAndGoingAndANewSetStartsAtTheTop) {
  view.SelectRow(999);
  EXPECT_EQ(view.TopRow(), 1000 - shown);
  model.Delete(999);
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 999 - shown);
  EXPECT_EQ(view.TopRow(), 999 - shown);
  model.Add("new -=- card");
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 1000 - shown);
  model.Move(10, 11);
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 1000 - shown);
  Fill(50);
  EXPECT_EQ(view.TopRow(), 0);
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 50 - shown);
  const auto painted = Repaint();
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(painted.front().row, 0);
  Fill(0);
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
  EXPECT_TRUE(Repaint().empty());
}

TEST_F(CardListViewTest, ScreenReadersSeeAListWhoseItemsAreTheRows) {
  model.Add("c\r\nd -=- e");
  view.SelectRow(1000);
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  ASSERT_EQ(list->childCount(), 1001);

  QAccessibleInterface* last = list->child(1000);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->role(), QAccessible::ListItem);
  EXPECT_EQ(last->text(QAccessible::Name), QStringLiteral("c\u21B5d -=- e"));
  EXPECT_TRUE(last->state().selected);
  EXPECT_FALSE(last->state().offscreen);
  EXPECT_EQ(last->parent(), list);
  EXPECT_EQ(list->indexOfChild(last), 1000);
  EXPECT_EQ(list->child(1000), last);
  const QRect place = last->rect();
  EXPECT_EQ(place.size(), QSize(view.viewport()->width(), 13));
  EXPECT_EQ(list->childAt(place.center().x(), place.center().y()), last);

  QAccessibleInterface* first = list->child(0);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->state().selected);
  EXPECT_TRUE(first->state().offscreen);
  EXPECT_EQ(list->child(1001), nullptr);

  // The row the keyboard moves to is the one with the focus.
  view.setFocus();
  QTest::keyClick(&view, Qt::Key_Up);
  EXPECT_TRUE(list->child(999)->state().focused);
  EXPECT_EQ(list->focusChild(), list->child(999));
}

}  // namespace
}  // namespace mnemora::testing

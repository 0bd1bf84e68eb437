#include "editor/cardrowdelegate.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QStyledItemDelegate>
#include <QTest>
#include <string>
#include <vector>

#include "cards/linelist.h"
#include "editor/cardlistmodel.h"
#include "editor/cardlistview.h"
#include "platform/formfont.h"
#include "tests/support/qt_printers.h"

namespace mnemora::testing {
namespace {

std::string Repeat(std::string_view piece, std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += piece;
  return text;
}

constexpr std::size_t kLong = std::size_t{64} << 10;

// Long lines of every kind a row must cut well: words, one unbroken run,
// kerned pairs, line breaks of all three kinds, tabs, characters drawn
// without width; and short ones, one of them wider than the row but not twice.
const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = {
      "short -=- card",
      "front -=- " + Repeat("words of a back, with caf\xE9 and na\xEFve ", kLong),
      "front -=- " + Repeat("unbrokenrunofletters\xE0\xE9\xEE\xF5\xFC\xC7", kLong),
      Repeat("AVAWAYTaTo", kLong),
      Repeat("a\r\nb", kLong),
      Repeat("ab\rc\nd", kLong),
      Repeat("a\tb\t\tc", kLong),
      std::string(200, '\xAD') + Repeat("soft hyphens first ", kLong),
      std::string(100, '\f') + Repeat("form feeds first ", kLong),
      Repeat("iiiiiiii", 60) + " -=- just wider than the row",
      std::string(1, '\xE9') + std::string(kLong, 'W'),
  };
  return lines;
}

// The card list as it paints its rows, beside the same list painted by Qt's
// own delegate from the rows' whole texts.
class CardRowPaintTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    LineList lines;
    for (const std::string& line : Lines()) lines.Add(line);
    model.Replace(std::move(lines));
    qts.setItemDelegate(&whole_text);
    for (CardListView* view : {&ours, &qts}) {
      view->setFont(FormFont());
      view->setModel(&model);
      view->resize(GetParam(), 20 + 13 * static_cast<int>(Lines().size()));
      view->SelectRow(2);
      view->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    }
  }

  QStyledItemDelegate whole_text;
  CardListModel model;
  CardListView ours;
  CardListView qts;
};

TEST_P(CardRowPaintTest, RowsShowWhatTheirWholeTextsShow) {
  const QImage painted = ours.viewport()->grab().toImage();
  const QImage expected = qts.viewport()->grab().toImage();
  ASSERT_EQ(painted.size(), expected.size());
  for (int row = 0; row < static_cast<int>(Lines().size()); ++row) {
    const QRect place(0, row * CardListView::kLineHeight, painted.width(),
                      CardListView::kLineHeight);
    EXPECT_EQ(painted.copy(place), expected.copy(place)) << "row " << row;
  }
}

// The editor's list as laid out, and a list as wide as a wide screen.
INSTANTIATE_TEST_SUITE_P(Widths, CardRowPaintTest, ::testing::Values(249, 1900));

// However long the card, a row looks at the same few bytes of it.
TEST(ShownBytesTest, StopsAtWhatTheRowCanShow) {
  const RowAdvances advances(FormFont());
  const std::string card = "front -=- " + Repeat("unbrokenrunofletters", std::size_t{1} << 20);
  const std::size_t shown = ShownBytes(card, advances, 249);
  EXPECT_GT(shown, 50U);
  EXPECT_LT(shown, 1000U);
  EXPECT_EQ(ShownBytes(card.substr(0, kLong), advances, 249), shown);
  EXPECT_EQ(ShownBytes("a -=- b", advances, 249), 7U);
  // A line break is never cut in two.
  const std::string breaks = Repeat("\r\n", 4096);
  EXPECT_EQ(ShownBytes(breaks, advances, 249) % 2, 0U);
}

// A screen reader hears a long card's start, as far as a listener follows it,
// and the rest of a short one.
TEST(CardRowNameTest, ALongCardIsNamedByItsStart) {
  CardListModel model;
  const std::string card = "fronts -=- " + Repeat("a\r\nb", std::size_t{1} << 20);
  model.Add(card);
  model.Add(card.substr(0, 1330));  // a thousand characters, the last a line break
  model.Add(card.substr(0, 1331));
  CardListView view;
  view.setModel(&model);
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
  ASSERT_NE(list, nullptr);
  const QString start = RowText(card.substr(0, 1330));
  ASSERT_EQ(start.size(), 1000);
  EXPECT_EQ(list->child(0)->text(QAccessible::Name), start + QChar(0x2026));
  EXPECT_EQ(list->child(1)->text(QAccessible::Name), start);
  EXPECT_EQ(list->child(2)->text(QAccessible::Name), start + QChar(0x2026));
}

}  // namespace
}  // namespace mnemora::testing

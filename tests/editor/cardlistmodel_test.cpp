#include "editor/cardlistmodel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <algorithm>
#include <string>
#include <vector>

#include "cards/errors.h"
#include "tests/support/qt_printers.h"

namespace mnemora::testing {
namespace {

using Lines = std::vector<std::string>;

class CardListModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* line : {"a -=- 1", "b -=- 2", "c -=- 3", "d -=- 4", "e -=- 5"}) {
      model.Add(line);
    }
  }

  Lines All() const {
    Lines lines;
    for (int i = 0; i < model.Count(); ++i) lines.emplace_back(model.Line(i));
    return lines;
  }

  CardListModel model;
  // Aborts the test program on any signal that breaks the rules views rely on.
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(CardListModelTest, ShowsEachLineAsOneRowOfText) {
  EXPECT_EQ(model.Count(), 5);
  EXPECT_EQ(model.data(model.index(2, 0)).toString(), "c -=- 3");
  EXPECT_FALSE(model.data(model.index(2, 0), Qt::EditRole).isValid());
  EXPECT_FALSE(model.data(model.index(5, 0)).isValid());
}

TEST_F(CardListModelTest, DeleteRemovesOneRowAndSaysWhich) {
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  model.Delete(2);
  EXPECT_EQ(All(), (Lines{"a -=- 1", "b -=- 2", "d -=- 4", "e -=- 5"}));
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(removed[0][1].toInt(), 2);
  EXPECT_EQ(removed[0][2].toInt(), 2);
}

struct MoveCase {
  int from;
  int to;
  Lines after;
};

class CardListModelMoveTest : public CardListModelTest,
                              public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CardListModelMoveTest, MovesTheRowAndKeepsItsIndexOnIt) {
  const MoveCase& c = GetParam();
  QPersistentModelIndex moved = model.index(c.from, 0);
  QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
  model.Move(c.from, c.to);
  EXPECT_EQ(All(), c.after);
  EXPECT_EQ(moves.count(), 1);
  EXPECT_EQ(moved.row(), c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, CardListModelMoveTest,
    ::testing::Values(MoveCase{3, 2, {"a -=- 1", "b -=- 2", "d -=- 4", "c -=- 3", "e -=- 5"}},
                      MoveCase{1, 2, {"a -=- 1", "c -=- 3", "b -=- 2", "d -=- 4", "e -=- 5"}},
                      MoveCase{0, 4, {"b -=- 2", "c -=- 3", "d -=- 4", "e -=- 5", "a -=- 1"}},
                      MoveCase{4, 0, {"e -=- 5", "a -=- 1", "b -=- 2", "c -=- 3", "d -=- 4"}}));

TEST_F(CardListModelTest, RowsOutsideTheListThrowBeforeAnyViewHearsOfIt) {
  QSignalSpy about(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
  EXPECT_THROW(model.Delete(5), IndexError);
  EXPECT_THROW(model.Move(4, 5), IndexError);
  EXPECT_THROW(model.Move(-1, 0), IndexError);
  EXPECT_THROW(model.Line(5), IndexError);
  EXPECT_EQ(about.count(), 0);
  EXPECT_EQ(model.Count(), 5);
}

TEST_F(CardListModelTest, RowsFollowDeletesMovesAndAddsInAnyOrder) {
  model.Delete(0);
  model.Move(3, 0);
  model.Add("f -=- 6");
  model.Delete(2);
  EXPECT_EQ(All(), (Lines{"e -=- 5", "b -=- 2", "d -=- 4", "f -=- 6"}));
}

TEST_F(CardListModelTest, AnIndexKeptFromBeforeADeleteHasNoData) {
  const QModelIndex last = model.index(4, 0);
  model.Delete(0);
  EXPECT_FALSE(model.data(last).isValid());
}

// Far more adds and deletes than the set ever holds: the rows stay right
// whenever the deleted lines are dropped on the way.
TEST_F(CardListModelTest, RowsStayRightThroughThousandsOfAddsAndDeletes) {
  Lines expected = All();
  for (int i = 0; i < 5000; ++i) {
    const std::string line = "card " + std::to_string(i);
    model.Add(line);
    expected.push_back(line);
    const int row = (i * 7) % model.Count();
    model.Delete(row);
    expected.erase(expected.begin() + row);
    if (i % 3 == 0) {
      model.Move(0, model.Count() - 1);
      std::rotate(expected.begin(), expected.begin() + 1, expected.end());
    }
  }
  EXPECT_EQ(All(), expected);
}

TEST_F(CardListModelTest, ReplaceAndClearResetTheRows) {
  LineList lines;
  lines.Add("x -=- y");
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  model.Replace(std::move(lines));
  EXPECT_EQ(All(), (Lines{"x -=- y"}));
  model.Clear();
  EXPECT_EQ(model.Count(), 0);
  EXPECT_EQ(resets.count(), 2);
}

struct RowTextCase {
  const char* line;
  QString text;
};

class RowTextTest : public ::testing::TestWithParam<RowTextCase> {};

TEST_P(RowTextTest, MarksEachLineBreakAndKeepsEveryOtherCharacter) {
  EXPECT_EQ(RowText(GetParam().line), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RowTextTest,
    ::testing::Values(RowTextCase{"a -=- b", "a -=- b"},
                      RowTextCase{"a\r\nb -=- c\r\n", QStringLiteral("a\u21B5b -=- c\u21B5")},
                      RowTextCase{"\r\n\r\n", QStringLiteral("\u21B5\u21B5")},
                      // A lone CR or LF is marked as the card box marks it.
                      RowTextCase{"a\rb\nc\n\r", QStringLiteral("a\u240Db\u240Ac\u240A\u240D")},
                      RowTextCase{"caf\xE9 \x80 100%", QStringLiteral("caf\u00E9 \u20AC 100%")}));

// Only as much as the widest screen could show: laid out whole, a line of
// megabytes kept every paint of the list busy for seconds.
TEST(RowTextTest, ALineOfMegabytesShowsItsStartOnly) {
  const std::string megabyte(std::size_t{1} << 20, 'x');
  EXPECT_TRUE(RowText(megabyte) == QString(8192, u'x'));
  // A line break that the end of the row would halve is left out whole.
  const std::string halved = std::string(8191, 'x') + "\r\n" + megabyte;
  EXPECT_TRUE(RowText(halved) == QString(8191, u'x'));
  const std::string whole = std::string(8190, 'x') + "\r\n" + megabyte;
  EXPECT_TRUE(RowText(whole) == QString(8190, u'x') + QChar(kLineBreakMark));
}

}  // namespace
}  // namespace mnemora::testing

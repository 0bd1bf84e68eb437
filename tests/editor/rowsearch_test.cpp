#include "editor/rowsearch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

#include "cardbox/boxtext.h"
#include "cards/linelist.h"
#include "editor/cardlistmodel.h"
#include "editor/cardlistview.h"
#include "platform/win1252.h"
#include "tests/support/qt_printers.h"

namespace mnemora::testing {
namespace {

// Every line start against every typed character (and a few strings), with
// Qt's own case-insensitive prefix rule on the row's text as the judge.
TEST(RowPrefixTest, AgreesWithQtsRuleOnTheRowsText) {
  std::vector<std::string> lines = {"", "\r\n", "\r\nx", "\r\r\n", "\n\r", "ss", "\xDF", "ab\r\nc"};
  std::vector<QString> typed = {QString(),
                                QStringLiteral("ss"),
                                QStringLiteral("AB\u21B5C"),
                                QStringLiteral("ab\u21B5"),
                                QStringLiteral("\u03BC"),  // what the micro sign folds to
                                QStringLiteral("\u212A"),  // the Kelvin sign, which folds to k
                                QStringLiteral("\u1E9E"),  // capital sharp s
                                QStringLiteral("\u017F"),  // long s, which folds to s
                                QStringLiteral("\u0130"),  // capital I with a dot
                                QStringLiteral("\U0001D400"),
                                QString(QChar(0xD835)),
                                QString(QChar(0xDC00)),
                                QString(QChar(kLoneCrMark)),
                                QString(QChar(kLoneLfMark))};
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    lines.push_back(std::string(1, byte));
    lines.push_back(std::string(1, byte) + "K\xE9");
    const QString shown = RowText(std::string(1, byte));
    typed.push_back(shown);
    typed.push_back(shown + QStringLiteral("k\u00C9"));
  }
  std::vector<std::string> mismatches;
  for (const std::string& line : lines) {
    const QString row = RowText(line);
    for (const QString& text : typed) {
      const bool qt = row.startsWith(text, Qt::CaseInsensitive);
      if (RowPrefix(text).Starts(line) != qt) {
        mismatches.push_back("row \"" + row.toStdString() + "\" typed \"" + text.toStdString() +
                             "\": Qt says " + (qt ? "yes" : "no"));
      }
    }
  }
  EXPECT_TRUE(mismatches.empty()) << mismatches.size()
                                  << " mismatches, the first: " << mismatches.front();
}

// The rows a search looks at follow every change to the list, however many
// searches came before.
TEST(CardListModelFindRowTest, FollowsAddsDeletesMovesAndNewSets) {
  CardListModel model;
  const RowPrefix zebra(u"ZE");
  EXPECT_EQ(model.FindRow(zebra, 0), -1);
  for (int i = 0; i < 3000; ++i) model.Add("card " + std::to_string(i));
  EXPECT_EQ(model.FindRow(zebra, 0), -1);
  model.Add("zebra -=- 1");
  EXPECT_EQ(model.FindRow(zebra, 0), 3000);
  model.Move(3000, 5);
  EXPECT_EQ(model.FindRow(zebra, 0), 5);
  EXPECT_EQ(model.FindRow(zebra, 6), 5);  // round past the last row
  // Enough deletes that the list drops the deleted lines and numbers its lines anew.
  for (int i = 0; i < 2990; ++i) model.Delete(model.Count() - 1);
  ASSERT_EQ(model.Count(), 11);
  EXPECT_EQ(model.FindRow(zebra, 0), 5);
  model.Add("");
  EXPECT_EQ(model.FindRow(RowPrefix(u""), 11), 11);
  EXPECT_EQ(model.FindRow(RowPrefix(u"c"), 11), 0);
  LineList lines;
  lines.Add("zeal -=- 2");
  model.Replace(std::move(lines));
  EXPECT_EQ(model.FindRow(zebra, 0), 0);
  model.Clear();
  EXPECT_EQ(model.FindRow(zebra, 0), -1);
}

// Letters typed into the card list and into Qt's own list view over the same
// rows, one after the other: both land on the same row each time.
struct Key {
  QString text;
  bool after_pause;  // typed after the keyboard interval has passed
  int row;           // the row current afterwards, -1 for none
};

struct SearchCase {
  const char* name;
  int from;  // the row current before, -1 for none
  std::vector<Key> keys;
};

class KeyboardSearchTest : public ::testing::TestWithParam<SearchCase> {
 protected:
  // Key presses that carry the characters, as a keyboard layout with them sends.
  static void Type(QWidget& view, const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(&view, &press);
    }
  }

  void SetUp() override {
    LineList lines;
    for (const char* line :
         {"apple -=- 1", "Avocado -=- 2", "banana -=- 3", "aardvark -=- 4",
          "\xC9"
          "cole -=- 5",
          "\xE9"
          "crire -=- 6",
          "\r\nbreak -=- 7", "cherry -=- 8", "apricot -=- 9", "b -=- 10", "aal -=- 11"}) {
      lines.Add(line);
    }
    model.Replace(std::move(lines));
    ours.setModel(&model);
    qts.setModel(&model);
    ours.resize(200, 100);
    ours.show();
    qts.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ours));
  }

  CardListModel model;
  CardListView ours;
  QListView qts;
};

TEST_P(KeyboardSearchTest, FindsTheRowQtsListViewFinds) {
  const SearchCase& c = GetParam();
  for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{&ours, &qts}) {
    view->selectionModel()->clearCurrentIndex();
    if (c.from >= 0) view->setCurrentIndex(model.index(c.from, 0));
  }
  int row = c.from;
  QSignalSpy chosen(&ours, &CardListView::LineChosen);
  for (const Key& key : c.keys) {
    if (key.after_pause) QTest::qWait(QApplication::keyboardInputInterval() + 100);
    chosen.clear();
    Type(ours, key.text);
    Type(qts, key.text);
    const std::string typed = key.text.toStdString();
    EXPECT_EQ(ours.currentIndex().row(), qts.currentIndex().row()) << typed;
    EXPECT_EQ(ours.currentIndex().row(), key.row) << typed;
    EXPECT_EQ(ours.SelectedRow(), key.row) << typed;
    // The user's search chooses the row it lands on, as a click would.
    if (key.row != row) {
      ASSERT_FALSE(chosen.isEmpty()) << typed;
      EXPECT_EQ(chosen.back().at(0).toInt(), key.row);
    } else {
      EXPECT_TRUE(chosen.isEmpty()) << typed;
    }
    row = key.row;
  }
}

const QString kE = QStringLiteral("\u00E9");

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardSearchTest,
    ::testing::Values(
        // Without a current row the search starts at the first.
        SearchCase{"FromNothing", -1, {{"a", false, 0}, {"b", true, 2}}},
        // A new text starts after the current row, so the same letter after a
        // pause goes on to the next row that starts with it, and round again.
        SearchCase{"SameLetterAfterPauses", -1, {{"b", false, 2}, {"b", true, 9}, {"b", true, 2}}},
        // Typed quickly it is searched as typed, from the next row: "aa" finds
        // aardvark, "aaa" nothing.
        SearchCase{"SameLetterQuickly", 0, {{"aa", false, 3}, {"a", false, 3}}},
        SearchCase{"SameLetterQuicklyGoesOn", 2, {{"a", false, 3}, {"a", false, 10}}},
        SearchCase{"SameLetterQuicklyWithoutAMatch", -1, {{"b", false, 2}, {"b", false, 2}}},
        // Letters typed quickly make one text, searched from the current row on.
        SearchCase{"OneWord", 2, {{"a", false, 3}, {"p", false, 8}, {"r", false, 8}}},
        SearchCase{"CaseDoesNotMatter", 9, {{"AV", false, 1}, {"OCADO", false, 1}}},
        SearchCase{"ResetAfterThePause", 0, {{"ap", false, 8}, {"ap", true, 0}, {"c", true, 7}}},
        SearchCase{"WrapsPastTheLast", 8, {{"b", false, 9}, {"a", true, 10}, {"ch", true, 7}}},
        SearchCase{"NoMatchStaysWhereItWas", 7, {{"x", false, 7}, {"chx", true, 7}}},
        // An accented letter finds its capital, but not the plain letter.
        SearchCase{"AccentedLetters", 0, {{kE, false, 4}, {kE, true, 5}, {"e", true, 5}}},
        SearchCase{"LineBreakMark", 0, {{QStringLiteral("\u21B5B"), false, 6}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mnemora::testing

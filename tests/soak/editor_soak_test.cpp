// An editor window makes ten thousand adds, moves up and down, and deletes: each
// card typed with real key events and added with Enter, each move and delete a
// click on its button. The list must end as the same steps give on paper, and
// as the set's size does not grow, neither may the heap. It rises and falls as
// the list drops its deleted lines now and then, so the highest point of the
// first thousand steps after the warm-up is weighed against that of the last
// thousand. Before the list dropped its deleted lines the heap grew by about
// 300 bytes a step, and before an emptied card box let go of its document's
// store by about 25, up to some hundred kilobytes.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cardbox/cardtextbox.h"
#include "editor/cardlistmodel.h"
#include "editor/cardlistview.h"
#include "editor/newset.h"
#include "tests/support/heap.h"

namespace mnemora::testing {
namespace {

constexpr int kSteps = 10'000;
constexpr int kWarmUp = 1'000;
constexpr int kSetSize = 100;
// Long enough to hold a whole rise and fall of the heap.
constexpr int kWindow = 1'024;
// What the heap may grow by, on average, for each step after the warm-up.
constexpr std::size_t kBytesPerStep = 2;

class EditorSoakTest : public ::testing::Test {
 protected:
  template <class Control = QWidget>
  Control& Find(const char* name) const {
    return *form->findChild<Control*>(QString::fromLatin1(name));
  }
  CardListView& List() const { return Find<CardListView>("FlashCardListBox"); }
  const CardListModel& Model() const { return *qobject_cast<CardListModel*>(List().model()); }
  void Click(const char* button) { QTest::mouseClick(&Find<QPushButton>(button), Qt::LeftButton); }

  // Types the card and presses Enter in the back box, which adds it.
  void Add(int i) {
    const std::string front = "f" + std::to_string(i);
    const std::string back = "b" + std::to_string(i % 97);
    QTest::keyClicks(&Find<CardTextBox>("MemoFCFront"), QString::fromStdString(front));
    QTest::keyClicks(&Find<CardTextBox>("MemoFCBack"), QString::fromStdString(back));
    QTest::keyClick(&Find<CardTextBox>("MemoFCBack"), Qt::Key_Return);
    expected.push_back(front + " -=- " + back);
  }

  // Selects a row, moves it up and down again, then deletes another.
  void MoveAndDelete(int i) {
    int row = static_cast<int>((i * 7919L) % static_cast<long>(expected.size()));
    List().SelectRow(row);
    Click("ButtonUp");
    if (row > 0) {
      std::swap(expected[row], expected[row - 1]);
      --row;
    }
    Click("ButtonDown");
    if (row + 1 < static_cast<int>(expected.size())) std::swap(expected[row], expected[row + 1]);
    row = static_cast<int>((i * 104729L) % static_cast<long>(expected.size()));
    List().SelectRow(row);
    Click("ButtonDelete");
    expected.erase(expected.begin() + row);
  }

  // Returns the highest the heap stood after any of the steps.
  std::size_t Steps(int from, int to) {
    std::size_t highest = 0;
    for (int i = from; i < to; ++i) {
      Add(i);
      MoveAndDelete(i);
      // As between a user's clicks, the event loop runs and the window paints.
      QApplication::processEvents();
      highest = std::max(highest, LiveHeapBytes());
    }
    return highest;
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int row = 0; row < Model().Count(); ++row) lines.emplace_back(Model().Line(row));
    return lines;
  }

  std::unique_ptr<TFormNewSet> form =
      std::make_unique<TFormNewSet>(nullptr, QStringLiteral("FlashCardSet1"));
  std::vector<std::string> expected;
};

TEST_F(EditorSoakTest, TenThousandAddsMovesAndDeletesKeepTheListAndHardlyGrowTheHeap) {
  form->show();
  for (int i = 0; i < kSetSize; ++i) Add(-1 - i);
  const auto started = std::chrono::steady_clock::now();
  Steps(0, kWarmUp);
  const std::size_t first = Steps(kWarmUp, kWarmUp + kWindow);
  Steps(kWarmUp + kWindow, kSteps - kWindow);
  const std::size_t last = Steps(kSteps - kWindow, kSteps);
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << kSteps << " adds, moves and deletes in " << seconds << " s; live heap at most "
            << first << " bytes in the first " << kWindow << " steps after the warm-up, " << last
            << " in the last\n";

  ASSERT_EQ(Model().Count(), kSetSize);
  EXPECT_EQ(Lines(), expected);
  EXPECT_TRUE(form->Modified());
  EXPECT_LT(last, first + kBytesPerStep * (kSteps - kWarmUp)) << "the heap grew with the steps";
  form->SetModified(false);
}

}  // namespace
}  // namespace mnemora::testing

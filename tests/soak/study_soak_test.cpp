// A study window answers a set of a thousand cards a hundred thousand times, each
// answer typed with real key events and submitted with Enter; every hundredth card is first
// answered wrongly and so asked again. The score must count every answer, and once the session has
// warmed up the heap may grow by a few bytes an answer at most: before the card boxes dropped their
// undo history it grew by about 500.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <iostream>
#include <memory>

#include <gtest/gtest.h>

#include "cardbox/cardtextbox.h"
#include "cards/setfile.h"
#include "study/studywindow.h"
#include "tests/support/heap.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace mnemora::testing {
namespace {

constexpr int kAnswers = 100'000;
// Every card is asked many times over, so the records that a set makes for its
// cards when they are first asked are all made during the warm-up.
constexpr int kCards = 1'000;
constexpr int kWarmUp = 10'000;
// What the heap may grow by, on average, for each answer after the warm-up.
// It now only swings by a few hundred kilobytes as the card boxes collect their
// garbage; while they edited with undo on it grew by about 12 bytes an answer,
// without end.
constexpr std::size_t kBytesPerAnswer = 8;

// The front of card i, the side the user types: two letters.
QString Front(int i) {
  const QChar letters[] = {QChar(u'a' + i % 26), QChar(u'a' + (i / 26) % 26)};
  return QString(letters, 2);
}

std::string WriteSet(const TempDir& dir) {
  std::vector<std::string> lines;
  lines.reserve(kCards);
  for (int i = 0; i < kCards; ++i) {
    lines.push_back(
        EncodeSetLine(Front(i).toStdString() + " -=- back of card " + std::to_string(i)));
  }
  const std::string path = dir.File("soak.qcd");
  WriteBytes(path, JoinLines(lines));
  return path;
}

class StudySoakTest : public ::testing::Test {
 protected:
  template <class Control = QWidget>
  Control& Find(const char* name) const {
    return *form->findChild<Control*>(QString::fromLatin1(name));
  }

  // The back is shown, so the answer goes into the front box.
  void Answer(const QString& text) {
    CardTextBox& box = Find<CardTextBox>("MemoFCFront");
    QTest::keyClicks(&box, text);
    QTest::keyClick(&box, Qt::Key_Return);
  }

  void AnswerCards(int from, int to) {
    for (int i = from; i < to; ++i) {
      if (i % 100 == 99) Answer(QStringLiteral("zz"));
      Answer(Front(i % kCards));
      // Let the window paint and drop what it posted, as the event loop would.
      if (i % 1000 == 999) QApplication::processEvents();
      if (i % 10000 == 9999) std::cout << i + 1 << " cards: live heap " << LiveHeapBytes() << "\n";
    }
  }

  TempDir dir;
  std::unique_ptr<TFormStudySet> form = std::make_unique<TFormStudySet>(nullptr);
};

TEST_F(StudySoakTest, AHundredThousandAnswersKeepTheScoreAndHardlyGrowTheHeap) {
  form->show();
  Scripted().file_answers.emplace_back(QString::fromStdString(WriteSet(dir)));
  QTest::mouseClick(&Find<QToolButton>("ButtonLoadSet"), Qt::LeftButton);
  QTest::mouseClick(&Find<QPushButton>("ButtonStart"), Qt::LeftButton);
  ASSERT_EQ(Find<QLabel>("LabelTotalCards").text(), QString::number(kCards));

  const auto started = std::chrono::steady_clock::now();
  AnswerCards(0, kWarmUp);
  QApplication::processEvents();
  const std::size_t warm = LiveHeapBytes();
  AnswerCards(kWarmUp, kAnswers);
  QApplication::processEvents();
  const std::size_t end = LiveHeapBytes();
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "answered " << kAnswers + kAnswers / 100 << " times in " << seconds
            << " s; live heap " << warm << " bytes after the warm-up, " << end << " at the end\n";

  EXPECT_EQ(Find<QSpinBox>("RightEdit").value(), kAnswers);
  EXPECT_EQ(Find<QSpinBox>("WrongEdit").value(), kAnswers / 100);
  EXPECT_EQ(Find<QProgressBar>("GaugeRight").text(), "99%");
  EXPECT_EQ(Find<QStatusBar>("StatusBar1").findChild<QLabel*>()->text(), "Right!");
  // Back at the first card after the last.
  EXPECT_EQ(Find<QLabel>("LabelCurrent").text(), "1");
  const std::size_t answers = (kAnswers - kWarmUp) * 101 / 100;
  EXPECT_LT(end, warm + kBytesPerAnswer * answers) << "the heap grew with the answers";
}

}  // namespace
}  // namespace mnemora::testing

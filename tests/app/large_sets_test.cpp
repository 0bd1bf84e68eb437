// Large sets through the whole program, opened as a user opens them from the
// main window: a set of one line of many megabytes in both windows, and the
// memory of a million cards given back when the windows that held it close.
#include <QLabel>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <string>

#include "app/childhost.h"
#include "cards/fast/pages.h"
#include "cards/setfile.h"
#include "editor/cardlistmodel.h"
#include "editor/cardlistview.h"
#include "editor/newset.h"
#include "study/studywindow.h"
#include "tests/app/app_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace mnemora::testing {
namespace {

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

// What the system counts as the program's memory.
std::size_t ResidentBytes() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) break;
  }
  std::fclose(status);
  return static_cast<std::size_t>(kb) * 1024;
}

class LargeSetTest : public AppTest {
 protected:
  // Opens a window with the tool button and the set in it with its open button.
  template <class Form>
  Form& OpenIn(const char* tool_button, const std::string& path) {
    Click(tool_button);
    auto* form = qobject_cast<Form*>(static_cast<ChildHost*>(Children().back()->widget())->Form());
    if (form == nullptr) throw std::runtime_error("no window");
    Scripted().file_answers.emplace_back(QString::fromStdString(path));
    QTest::mouseClick(form->template findChild<QToolButton*>(QStringLiteral("ButtonLoadSet")),
                      Qt::LeftButton);
    QCoreApplication::processEvents();
    return *form;
  }

  static const CardListModel& CardsOf(const TFormNewSet& editor) {
    return *qobject_cast<const CardListModel*>(
        editor.findChild<CardListView*>(QStringLiteral("FlashCardListBox"))->model());
  }

  static QString TotalCards(const TFormStudySet& study) {
    return study.findChild<QLabel*>(QStringLiteral("LabelTotalCards"))->text();
  }

  TempDir dir;
};

TEST_F(LargeSetTest, ASetOfOneHugeLineOpensWholeInBothWindows) {
  // Words, accented letters and line breaks, past the first read of 64 MiB and
  // decoded in many pieces.
  const std::string piece = "na\xEFve caf\xE9 words\r\nand 100% more; ";
  const std::string encoded_piece = EncodeSetLine(piece);
  std::string card = "front -=- ";
  std::string file = EncodeSetLine(card);
  while (card.size() < 50 * kMegabyte) {
    card += piece;
    file += encoded_piece;
  }
  file += "\r\n";
  const std::string path = dir.File("huge.qcd");
  ASSERT_GT(file.size(), 64 * kMegabyte);
  WriteBytes(path, file);

  TFormNewSet& editor = OpenIn<TFormNewSet>("ButtonNew", path);
  EXPECT_EQ(editor.windowTitle(), "huge.qcd");
  ASSERT_EQ(CardsOf(editor).Count(), 1);
  EXPECT_TRUE(CardsOf(editor).Line(0) == card);
  // Saved again, the file is what it was.
  QTest::mouseClick(editor.findChild<QToolButton*>(QStringLiteral("ButtonSaveSet")),
                    Qt::LeftButton);
  EXPECT_TRUE(ReadBytes(path) == file);

  TFormStudySet& study = OpenIn<TFormStudySet>("ButtonStudy", path);
  EXPECT_EQ(study.windowTitle(), "Studying huge.qcd");
  EXPECT_EQ(TotalCards(study), "1");
}

TEST_F(LargeSetTest, ClosedWindowsGiveTheMemoryOfTheirSetsBack) {
  std::string file;
  for (int i = 0; i < 1'000'000; ++i) {
    file += "card+" + std::to_string(i) + "+-%3D-+the+back+of+card+" + std::to_string(i) + "\r\n";
  }
  const std::string path = dir.File("million.qcd");
  WriteBytes(path, file);
  file = std::string();
  const std::size_t before = ResidentBytes();

  EXPECT_EQ(CardsOf(OpenIn<TFormNewSet>("ButtonNew", path)).Count(), 1'000'000);
  EXPECT_EQ(TotalCards(OpenIn<TFormStudySet>("ButtonStudy", path)), "1000000");
  // The sets took memory; the windows that held them close.
  EXPECT_GT(ResidentBytes(), before + 100 * kMegabyte);
  for (QMdiSubWindow* window : Children()) EXPECT_TRUE(window->close());
  DeleteClosed();
  EXPECT_TRUE(QTest::qWaitFor([] { return KeptPageBytes() == 0; }, 5000));
#if !defined(__SANITIZE_ADDRESS__)
  // The address sanitizer holds freed memory back for a while.
  EXPECT_LT(ResidentBytes(), before + 30 * kMegabyte);
#endif
}

}  // namespace
}  // namespace mnemora::testing

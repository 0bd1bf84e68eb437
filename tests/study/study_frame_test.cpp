// The study window inside the main window's frame: opened by "Study", captioned
// by its set, asked before the frame or its own window closes a session.
#include <QPointer>
#include <QPushButton>

#include "study/studywindow.h"
#include "tests/app/app_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace mnemora::testing {
namespace {

class StudyFrameTest : public AppTest {
 protected:
  // "Study", then a one-card set opened and started in the new window.
  TFormStudySet* OpenRunningSession() {
    Click("ButtonStudy");
    auto* form = Children().back()->findChild<TFormStudySet*>();
    if (form == nullptr) return nullptr;
    const std::string path = dir.File("french.qcd");
    WriteBytes(path, "cat+-%3D-+chat\r\n");
    Scripted().file_answers.push_back(QString::fromStdString(path));
    QTest::mouseClick(form->findChild<QToolButton*>("ButtonLoadSet"), Qt::LeftButton);
    QTest::mouseClick(form->findChild<QPushButton*>("ButtonStart"), Qt::LeftButton);
    return form;
  }

  TempDir dir;
};

TEST_F(StudyFrameTest, StudyOpensAWindowThatTheFrameCaptionsByItsSet) {
  QPointer<TFormStudySet> form = OpenRunningSession();
  ASSERT_FALSE(form.isNull());
  EXPECT_EQ(Captions(), QStringList({"Studying french.qcd"}));
  EXPECT_EQ(form->size(), QSize(538, 373));
  EXPECT_FALSE(form->findChild<QPushButton*>("ButtonStart")->isEnabled()) << "started";
}

TEST_F(StudyFrameTest, ClosingItsWindowAsksAndNoLetsItGo) {
  QPointer<TFormStudySet> form = OpenRunningSession();
  ASSERT_FALSE(form.isNull());
  Scripted().message_answers = {QMessageBox::Cancel, QMessageBox::No};
  EXPECT_FALSE(Children().at(0)->close());
  DeleteClosed();
  EXPECT_FALSE(form.isNull());
  ASSERT_EQ(Captions(), QStringList({"Studying french.qcd"}));

  EXPECT_TRUE(Children().at(0)->close());
  DeleteClosed();
  EXPECT_TRUE(form.isNull());
  EXPECT_TRUE(Children().isEmpty());
  EXPECT_EQ(Scripted().messages.size(), 2u);
}

TEST_F(StudyFrameTest, ClosingTheMainWindowAsksEverySessionUntilARefusal) {
  QPointer<TFormStudySet> first = OpenRunningSession();
  QPointer<TFormStudySet> second = OpenRunningSession();
  ASSERT_FALSE(first.isNull() || second.isNull());
  Scripted().message_answers = {QMessageBox::No, QMessageBox::Yes};
  EXPECT_FALSE(main->close());
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(Children().size(), 2);
  ASSERT_EQ(Scripted().messages.size(), 2u);
  EXPECT_EQ(Scripted().messages[0].parent, first.data());
  EXPECT_EQ(Scripted().messages[1].parent, second.data());

  Scripted().message_answers = {QMessageBox::No, QMessageBox::No};
  EXPECT_TRUE(main->close());
  main.reset();
  EXPECT_TRUE(first.isNull() && second.isNull());
}

}  // namespace
}  // namespace mnemora::testing

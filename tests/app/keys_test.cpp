// Every command of the program from the keyboard. The tool bar's keys work
// wherever the keys are in the frame; a child window's keys work in the active
// child only. A key presses its button without moving the focus, shows in the
// button's tooltip, and is what a screen reader reads as its key binding.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QMessageBox>
#include <functional>

#include "app/childhost.h"
#include "cardbox/cardtextbox.h"
#include "editor/cardlistmodel.h"
#include "editor/cardlistview.h"
#include "editor/newset.h"
#include "study/studywindow.h"
#include "tests/app/app_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace mnemora::testing {
namespace {

class KeysTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  }

  // The keys as a user presses them: to whatever has the focus.
  static void Press(const QKeySequence& keys) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "nothing takes " << keys.toString().toStdString();
    QTest::keySequence(focus, keys);
  }
  // A key presses its button as Qt's buttons do, after a short moment pressed.
  static bool Soon(const std::function<bool()>& done) { return QTest::qWaitFor(done, 2000); }

  template <class Form>
  Form* FormOf(QMdiSubWindow* window) const {
    return qobject_cast<Form*>(qobject_cast<ChildHost*>(window->widget())->Form());
  }
  QWidget* Focus() const { return QApplication::focusWidget(); }

  TempDir dir;
};

const QKeySequence kNewWindow(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
const QKeySequence kStudyWindow(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
const QKeySequence kAbout(Qt::Key_F1);

TEST_F(KeysTest, AtStartUpTabWalksTheToolBarAndSpacePressesAButton) {
  ASSERT_NE(Focus(), nullptr) << "the keys have no place at start-up";
  EXPECT_EQ(Focus()->objectName(), "ButtonNew");
  QStringList walked;
  for (int i = 0; i < 3; ++i) {
    Press(QKeySequence(Qt::Key_Tab));
    walked << Focus()->objectName();
  }
  EXPECT_EQ(walked, QStringList({"ButtonStudy", "ButtonAbout", "ButtonNew"}));
  Press(QKeySequence(Qt::Key_Tab));
  Press(QKeySequence(Qt::Key_Space));
  EXPECT_EQ(Captions(), QStringList({"Study Set"}));
}

// The tool bar's keys from the tool bar, from an editor's box with a card half
// typed and from a study window; the half-typed card stays as it was.
TEST_F(KeysTest, ToolBarKeysWorkFromEveryWindowAndLeaveTheFocusWhereItWas) {
  Press(kNewWindow);
  ASSERT_TRUE(Soon([&] { return Captions() == QStringList({"FlashCardSet1"}); }));
  auto* front = FormOf<TFormNewSet>(Children().back())->findChild<CardTextBox*>("MemoFCFront");
  ASSERT_EQ(Focus(), front);
  QTest::keyClicks(front, "half");

  Press(kStudyWindow);
  ASSERT_TRUE(Soon([&] { return Captions() == QStringList({"FlashCardSet1", "Study Set"}); }));
  EXPECT_EQ(front->Text(), "half");
  QWidget* const study_box = Focus();
  ASSERT_TRUE(Children().back()->isAncestorOf(study_box));

  Scripted().modal_answers.push_back([&](QDialog&) {
    EXPECT_EQ(Focus(), study_box) << "the About button took the focus";
    return int{QDialog::Accepted};
  });
  Press(kAbout);
  ASSERT_TRUE(Soon([&] { return Scripted().modals.size() == 1; }));
  EXPECT_EQ(Scripted().modals.front(), "About Mnemora");
  EXPECT_EQ(Focus(), study_box);
}

// Two editors and a study window: each file key acts on the window that has
// the keys, and the focus stays in the box it was in.
TEST_F(KeysTest, FileKeysActOnTheActiveWindowOnly) {
  const std::string set = dir.File("words.qcd");
  WriteBytes(set, "cat+-%3D-+chat\r\n");
  Click("ButtonNew");
  Click("ButtonNew");
  Click("ButtonStudy");
  QMdiSubWindow* second = Children().at(1);
  main->Frame()->setActiveSubWindow(second);
  TFormNewSet* editor = FormOf<TFormNewSet>(second);
  auto* back = editor->findChild<CardTextBox*>("MemoFCBack");
  back->setFocus();
  QTest::keyClicks(back, "typed");

  Scripted().file_answers.push_back(QString::fromStdString(set));
  Press(QKeySequence(Qt::CTRL | Qt::Key_O));
  ASSERT_TRUE(Soon([&] { return editor->windowTitle() == "words.qcd"; }));
  EXPECT_EQ(Scripted().files.back().mode, FileRequest::Mode::Open);
  EXPECT_EQ(Scripted().files.back().parent, editor);

  const QString copy = QString::fromStdString(dir.File("copy.qcd"));
  Scripted().file_answers.push_back(copy);
  Press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  ASSERT_TRUE(Soon([&] { return editor->windowTitle() == "copy.qcd"; }));
  EXPECT_EQ(Scripted().files.back().mode, FileRequest::Mode::Save);
  EXPECT_EQ(ReadBytes(copy.toStdString()), "cat+-%3D-+chat\r\n");

  // Save Set writes the remembered file without asking.
  editor->findChild<CardListModel*>()->Add("dog -=- chien");
  editor->SetModified(true);
  Press(QKeySequence(Qt::CTRL | Qt::Key_S));
  ASSERT_TRUE(Soon([&] { return !editor->Modified(); }));
  EXPECT_EQ(ReadBytes(copy.toStdString()), "cat+-%3D-+chat\r\ndog+-%3D-+chien\r\n");
  EXPECT_EQ(Scripted().files.size(), 2u);
  EXPECT_EQ(Focus(), back);
  EXPECT_EQ(back->Text(), "typed");

  Press(QKeySequence(Qt::CTRL | Qt::Key_N));
  ASSERT_TRUE(Soon([&] { return editor->windowTitle() == "FlashCardSet2"; }));
  EXPECT_EQ(editor->findChild<CardListModel*>()->Count(), 0);
  EXPECT_EQ(FormOf<TFormNewSet>(Children().at(0))->windowTitle(), "FlashCardSet1");

  QMdiSubWindow* study = Children().at(2);
  main->Frame()->setActiveSubWindow(study);
  ASSERT_TRUE(study->isAncestorOf(Focus()));
  QWidget* const study_box = Focus();
  Scripted().file_answers.push_back(QString::fromStdString(set));
  Press(QKeySequence(Qt::CTRL | Qt::Key_O));
  ASSERT_TRUE(Soon([&] { return study->windowTitle() == "Studying words.qcd"; }));
  EXPECT_EQ(Scripted().files.back().parent, FormOf<TFormStudySet>(study));
  EXPECT_EQ(Focus(), study_box);
}

TEST_F(KeysTest, CtrlWAndCtrlF4CloseTheActiveChildAndTheKeysGoBackToTheToolBar) {
  Click("ButtonNew");
  Click("ButtonStudy");
  Click("ButtonNew");
  main->Frame()->setActiveSubWindow(Children().at(1));
  Press(QKeySequence(Qt::CTRL | Qt::Key_F4));
  DeleteClosed();
  EXPECT_EQ(Captions(), QStringList({"FlashCardSet1", "FlashCardSet2"}));
  main->Frame()->setActiveSubWindow(Children().at(0));
  Press(QKeySequence(Qt::CTRL | Qt::Key_W));
  DeleteClosed();
  EXPECT_EQ(Captions(), QStringList({"FlashCardSet2"}));
  ASSERT_TRUE(Children().at(0)->isAncestorOf(Focus()));
  Press(QKeySequence(Qt::CTRL | Qt::Key_W));
  DeleteClosed();
  EXPECT_TRUE(Children().isEmpty());
  EXPECT_TRUE(Soon([&] { return Focus() != nullptr && Focus()->objectName() == "ButtonNew"; }))
      << "the keys lost their place with the last window";
}

TEST_F(KeysTest, CtrlQClosesTheProgramAsAltF4DoesAskingEveryWindowFirst) {
  Click("ButtonNew");
  FormOf<TFormNewSet>(Children().back())->SetModified(true);
  Scripted().message_answers = {QMessageBox::Cancel, QMessageBox::No};
  Press(QKeySequence(Qt::CTRL | Qt::Key_Q));
  ASSERT_EQ(Scripted().messages.size(), 1u);
  EXPECT_EQ(Scripted().messages.back().title, "Confirm");
  EXPECT_TRUE(main->isVisible());
  Press(QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_FALSE(main->isVisible());
}

struct ButtonKey {
  const char* window;  // the tool button that opens it, or nullptr for the main window
  const char* button;
  const char* keys;
};

void PrintTo(const ButtonKey& c, std::ostream* os) {
  *os << (c.window != nullptr ? c.window : "main") << " " << c.button;
}

class ButtonKeyTest : public KeysTest, public ::testing::WithParamInterface<ButtonKey> {};

TEST_P(ButtonKeyTest, TheTooltipShowsTheKeyAndScreenReadersReadIt) {
  const ButtonKey& c = GetParam();
  QWidget* window = main.get();
  if (c.window != nullptr) {
    Click(c.window);
    window = Children().back()->widget();
  }
  auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->toolTip().endsWith(QStringLiteral(" (%1)").arg(c.keys)))
      << button->toolTip().toStdString();
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
  ASSERT_NE(face, nullptr);
  ASSERT_NE(face->actionInterface(), nullptr);
  EXPECT_EQ(
      face->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
      QStringList({c.keys}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonKeyTest,
                         ::testing::Values(ButtonKey{nullptr, "ButtonNew", "Ctrl+Shift+N"},
                                           ButtonKey{nullptr, "ButtonStudy", "Ctrl+Shift+T"},
                                           ButtonKey{nullptr, "ButtonAbout", "F1"},
                                           ButtonKey{"ButtonNew", "ButtonNew", "Ctrl+N"},
                                           ButtonKey{"ButtonNew", "ButtonLoadSet", "Ctrl+O"},
                                           ButtonKey{"ButtonNew", "ButtonSaveSet", "Ctrl+S"},
                                           ButtonKey{"ButtonNew", "btnSaveAs", "Ctrl+Shift+S"},
                                           ButtonKey{"ButtonStudy", "ButtonLoadSet", "Ctrl+O"}));

}  // namespace
}  // namespace mnemora::testing

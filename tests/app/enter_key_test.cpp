// Enter, from the main keyboard or the keypad, as a user meets it in the
// windows of the frame: a push button with the focus answers it as it answers
// Space, and where the focus is in a box or the list the key keeps the meaning
// it has there.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>

#include "app/childhost.h"
#include "cardbox/cardtextbox.h"
#include "editor/cardlistmodel.h"
#include "editor/cardlistview.h"
#include "study/studywindow.h"
#include "tests/app/app_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace mnemora::testing {
namespace {

struct EnterKey {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

void PrintTo(const EnterKey& c, std::ostream* os) { *os << c.name; }

class EnterKeyTest : public AppTest, public ::testing::WithParamInterface<EnterKey> {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  }

  // Opens a window with its tool button; the study window gets a set, so that
  // its Start button is enabled.
  QWidget* Open(const char* button) {
    Click(button);
    QWidget* form = qobject_cast<ChildHost*>(Children().back()->widget())->Form();
    if (qobject_cast<TFormStudySet*>(form) != nullptr) {
      const std::string path = dir.File("set.qcd");
      WriteBytes(path, "cat+-%3D-+chat\r\n");
      Scripted().file_answers.push_back(QString::fromStdString(path));
      QTest::mouseClick(form->findChild<QToolButton*>("ButtonLoadSet"), Qt::LeftButton);
    }
    return form;
  }

  // The key goes down where the focus is and comes up where the focus is then,
  // as a keyboard's does.
  void Press() const {
    const EnterKey& c = GetParam();
    QTest::keyPress(QApplication::focusWidget(), c.key, c.modifiers);
    QTest::keyRelease(QApplication::focusWidget(), c.key, c.modifiers);
  }

  TempDir dir;
};

TEST_P(EnterKeyTest, EveryPushButtonOfBothWindowsAnswersItWhenFocused) {
  struct Window {
    const char* opens;
    QStringList buttons;
  };
  for (const Window& w :
       {Window{"ButtonNew", {"ButtonAdd", "ButtonDelete", "ButtonUp", "ButtonDown"}},
        Window{"ButtonStudy", {"ButtonStart"}}}) {
    QWidget* form = Open(w.opens);
    QStringList pressed;
    for (QPushButton* button : form->findChildren<QPushButton*>()) {
      button->setFocus(Qt::TabFocusReason);
      ASSERT_TRUE(button->hasFocus()) << button->objectName().toStdString();
      QSignalSpy clicked(button, &QAbstractButton::clicked);
      Press();
      EXPECT_EQ(clicked.count(), 1) << button->objectName().toStdString();
      pressed << button->objectName();
    }
    EXPECT_EQ(pressed, w.buttons);
  }
  // Add with empty boxes says so; the other buttons had nothing to act on.
  EXPECT_EQ(Scripted().messages.size(), 1u);
}

TEST_P(EnterKeyTest, TheAboutBoxsOkAnswersItWhenFocused) {
  Scripted().modal_answers.push_back([this](QDialog& box) {
    box.show();
    QApplication::setActiveWindow(&box);
    box.findChild<QPushButton*>("OKButton")->setFocus(Qt::TabFocusReason);
    Press();
    EXPECT_FALSE(box.isVisible());
    return box.result();
  });
  Click("ButtonAbout");
  EXPECT_TRUE(Scripted().modal_answers.empty());
  ASSERT_EQ(Scripted().modals.size(), 1u);
}

TEST_P(EnterKeyTest, InTheBoxesAndTheListItPressesNoButton) {
  QWidget* form = Open("ButtonNew");
  std::vector<std::unique_ptr<QSignalSpy>> clicks;
  for (QPushButton* button : form->findChildren<QPushButton*>()) {
    clicks.push_back(std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked));
  }
  auto* front = form->findChild<CardTextBox*>("MemoFCFront");
  auto* back = form->findChild<CardTextBox*>("MemoFCBack");
  auto* list = form->findChild<CardListView*>("FlashCardListBox");
  auto* cards = qobject_cast<CardListModel*>(list->model());

  front->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(front, "a");
  Press();
  EXPECT_EQ(front->Text(), "a\r\n") << "a line break in the front";
  back->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(back, "b");
  Press();
  ASSERT_EQ(cards->Count(), 1) << "the back's Enter adds the card";
  EXPECT_EQ(cards->Line(0), "a\r\n -=- b");
  EXPECT_TRUE(back->Text().empty());

  list->setFocus(Qt::TabFocusReason);
  list->SelectRow(0);
  Press();
  EXPECT_EQ(cards->Count(), 1);
  EXPECT_EQ(list->SelectedRow(), 0);

  for (const auto& spy : clicks) EXPECT_EQ(spy->count(), 0);
  EXPECT_TRUE(Scripted().messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, EnterKeyTest,
                         ::testing::Values(EnterKey{"Return", Qt::Key_Return, Qt::NoModifier},
                                           EnterKey{"KeypadEnter", Qt::Key_Enter,
                                                    Qt::KeypadModifier}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mnemora::testing

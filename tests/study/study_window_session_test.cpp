// A session in the real study window: opening, starting, answering with real
// keystrokes, and closing. The session's own rules are the fake-view tests';
// these check that the window hands every event over and shows what comes back.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "tests/study/study_window_fixture.h"

namespace mnemora::testing {
namespace {

// No blank before the separator, and the one after it is dropped: the sides are
// the bare words.
const std::vector<std::string> kCards = {"cat-=- chat", "dog-=- chien", "house-=- maison"};

struct AnswerSide {
  const char* name;
  bool show_front;  // "See front, guess back"
  const char* prompt_box;
  const char* answer_box;
  const char* prompt_small;  // the small box of the side shown
  const char* answer_small;  // the small box of the side typed: red after a wrong answer
  QStringList prompts;       // of the three cards
  QStringList answers;
};

void PrintTo(const AnswerSide& c, std::ostream* os) { *os << c.name; }

const AnswerSide kFrontShown{
    "FrontShown",   true,          "MemoFCFront",           "MemoFCBack",
    "SmallFCFront", "SmallFCBack", {"cat", "dog", "house"}, {"chat", "chien", "maison"}};
const AnswerSide kBackShown{"BackShown",
                            false,
                            "MemoFCBack",
                            "MemoFCFront",
                            "SmallFCBack",
                            "SmallFCFront",
                            {"chat", "chien", "maison"},
                            {"cat", "dog", "house"}};

class StudyAnswerTest : public StudyWindowTest, public ::testing::WithParamInterface<AnswerSide> {
 protected:
  void OpenAndStart() {
    Open(WriteSet(kCards, "french.qcd"));
    if (GetParam().show_front) Click("CheckBoxShowFront");
    Click("ButtonStart");
  }
  QString Prompt() const { return Text(GetParam().prompt_box); }
  QString Text(const char* box) const { return QString::fromStdString(Box(box).Text()); }
};

TEST_P(StudyAnswerTest, EnterJudgesTheAnswerAndShowsTheScoreAndTheNextCard) {
  const AnswerSide& c = GetParam();
  OpenAndStart();
  EXPECT_EQ(form->windowTitle(), "Studying french.qcd");
  EXPECT_EQ(Caption("LabelTotalCards"), "3");
  EXPECT_EQ(Caption("LabelCurrent"), "1");
  EXPECT_EQ(Prompt(), c.prompts[0]);
  EXPECT_TRUE(Box(c.prompt_box).ReadOnly());
  EXPECT_FALSE(Box(c.answer_box).ReadOnly());
  EXPECT_FALSE(Find("ButtonStart").isEnabled());
  EXPECT_FALSE(Find("CheckBoxShowFront").isEnabled()) << "the options are locked";

  Type(c.answer_box, c.answers[0]);
  Enter(c.answer_box);
  EXPECT_EQ(Status(), "Right!");
  EXPECT_EQ(Count("RightEdit"), 1);
  EXPECT_EQ(Gauge(), "100%");
  EXPECT_EQ(Text("SmallFCFront"), "cat");
  EXPECT_EQ(Text("SmallFCBack"), "chat");
  EXPECT_EQ(Box("SmallFCFront").FontColor(), QColor(0, 0, 0));
  EXPECT_EQ(Box("SmallFCBack").FontColor(), QColor(0, 0, 0));
  EXPECT_EQ(Text(c.answer_box), "") << "no line break left behind";
  EXPECT_EQ(Prompt(), c.prompts[1]);
  EXPECT_EQ(Caption("LabelCurrent"), "2");

  Type(c.answer_box, "wolf");
  Enter(c.answer_box);
  EXPECT_EQ(Status(), "Wrong");
  EXPECT_EQ(Count("RightEdit"), 1);
  EXPECT_EQ(Count("WrongEdit"), 1);
  EXPECT_EQ(Gauge(), "50%");
  EXPECT_EQ(Text("SmallFCFront"), "dog");
  EXPECT_EQ(Text("SmallFCBack"), "chien");
  EXPECT_EQ(Box(c.answer_small).FontColor(), QColor(255, 0, 0));
  EXPECT_EQ(Box(c.prompt_small).FontColor(), QColor(0, 0, 0));
  EXPECT_EQ(Prompt(), c.prompts[1]) << "a wrong answer asks the card again";

  Type(c.answer_box, c.answers[1].left(1));
  EXPECT_EQ(Text("SmallFCFront"), "");
  EXPECT_EQ(Text("SmallFCBack"), "");
  Type(c.answer_box, c.answers[1].mid(1));
  Enter(c.answer_box);
  EXPECT_EQ(Status(), "Right!");
  EXPECT_EQ(Gauge(), "66%");
  EXPECT_EQ(Prompt(), c.prompts[2]);
}

TEST_P(StudyAnswerTest, ShiftEnterBreaksTheLineWithoutJudging) {
  const AnswerSide& c = GetParam();
  OpenAndStart();
  Type(c.answer_box, "a");
  Enter(c.answer_box, Qt::ShiftModifier);
  Type(c.answer_box, "b");
  EXPECT_EQ(Box(c.answer_box).Text(), "a\r\nb");
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(Count("RightEdit") + Count("WrongEdit"), 0);
  EXPECT_EQ(Prompt(), c.prompts[0]);
}

// Shift let go a moment before Enter: Shift+Enter went down, Enter came up
// alone. The line break stays, and so does everything typed before it.
TEST_P(StudyAnswerTest, AShiftLetGoBeforeEnterKeepsTheAnswer) {
  const AnswerSide& c = GetParam();
  OpenAndStart();
  Type(c.answer_box, "a");
  CardTextBox& box = Box(c.answer_box);
  const auto send = [&box](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                           const QString& text) {
    QKeyEvent event(type, key, modifiers, text);
    QApplication::sendEvent(&box, &event);
  };
  send(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, "");
  send(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier, "\r");
  send(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, "");
  send(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(box.Text(), "a\r\n");
  Type(c.answer_box, "b");
  EXPECT_EQ(box.Text(), "a\r\nb");
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(Prompt(), c.prompts[0]);

  // The Enter that judges still leaves the box empty for the next card.
  Enter(c.answer_box);
  EXPECT_EQ(Status(), "Wrong");
  EXPECT_EQ(box.Text(), "");
}

TEST_P(StudyAnswerTest, EnterInThePromptBoxJudgesNothingAndKeepsThePrompt) {
  const AnswerSide& c = GetParam();
  OpenAndStart();
  Type(c.answer_box, c.answers[0]);
  Enter(c.prompt_box);
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(Count("RightEdit") + Count("WrongEdit"), 0);
  EXPECT_EQ(Prompt(), c.prompts[0]);
  EXPECT_EQ(Text(c.answer_box), c.answers[0]);
}

// Counts the times a control gets the keyboard focus.
class FocusCounter final : public QObject {
 public:
  explicit FocusCounter(QWidget& control) { control.installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) ++count;
    return false;
  }
};

// Start disables its own button, under the focus. The user's next keys are the
// answer: they go to the answer box, where Enter judges them, and the prompt
// box is not passed on the way.
TEST_P(StudyAnswerTest, StartLeavesTheFocusInTheAnswerBoxForTheKeysThatFollow) {
  const AnswerSide& c = GetParam();
  QApplication::setActiveWindow(form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  Open(WriteSet(kCards, "french.qcd"));
  if (c.show_front) Click("CheckBoxShowFront");
  const FocusCounter prompt_focused(Find(c.prompt_box));
  Find("ButtonStart").setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  ASSERT_FALSE(Find("ButtonStart").isEnabled()) << "Space started the session";
  EXPECT_EQ(QApplication::focusWidget(), &Find(c.answer_box));
  EXPECT_EQ(prompt_focused.count, 0);

  QTest::keyClicks(QApplication::focusWidget(), c.answers[0]);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(Status(), "Right!");
  QTest::keyClicks(QApplication::focusWidget(), "wolf");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(Status(), "Wrong");
  EXPECT_EQ(Count("RightEdit"), 1);
  EXPECT_EQ(QApplication::focusWidget(), &Find(c.answer_box)) << "the answers' Starts leave it";
  EXPECT_EQ(prompt_focused.count, 0);
}

// The verdict goes to the status bar while the keys stay in the answer box:
// screen readers see the status text as a notification, which they read out
// whenever it is shown (the road with Orca hears it).
TEST_P(StudyAnswerTest, TheVerdictIsANotificationThatScreenReadersReadOut) {
  const AnswerSide& c = GetParam();
  OpenAndStart();
  Type(c.answer_box, c.answers[0]);
  Enter(c.answer_box);
  QAccessibleInterface* status =
      QAccessible::queryAccessibleInterface(Find<QStatusBar>("StatusBar1").findChild<QLabel*>());
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->role(), QAccessible::Notification);
  EXPECT_EQ(status->text(QAccessible::Name), "Right!");
  Type(c.answer_box, "wolf");
  Enter(c.answer_box);
  EXPECT_EQ(status->text(QAccessible::Name), "Wrong");
}

INSTANTIATE_TEST_SUITE_P(Sides, StudyAnswerTest, ::testing::Values(kFrontShown, kBackShown),
                         [](const auto& info) { return std::string(info.param.name); });

// An emoji never reaches the answer, typed as a key or through an input
// method: before, it got in, and the Enter that judged the answer failed only
// after the small boxes had shown the card, whose answer could then be typed.
TEST_F(StudyWindowTest, ACharacterASetCannotStoreNeverReachesTheAnswer) {
  Open(WriteSet({"cat-=- chat"}));
  Click("ButtonStart");
  CardTextBox& answer = Box("MemoFCFront");
  const QString emoji = QString::fromUtf16(u"\U0001F600");
  Type("MemoFCFront", "c");
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, emoji);
  QApplication::sendEvent(&answer, &press);
  QInputMethodEvent composed;
  composed.setCommitString(emoji);
  QApplication::sendEvent(&answer, &composed);
  Type("MemoFCFront", "at");
  EXPECT_EQ(answer.Text(), "cat");
  Enter("MemoFCFront");
  EXPECT_EQ(Status(), "Right!");
  EXPECT_TRUE(Scripted().messages.empty());
}

TEST_F(StudyWindowTest, AccentKeysWorkInTheAnswerBoxAndNotInThePrompt) {
  Open(WriteSet({"coffee-=- cafe"}));
  Click("ButtonStart");
  CardTextBox& answer = Box("MemoFCFront");
  CardTextBox& prompt = Box("MemoFCBack");
  ASSERT_EQ(prompt.Text(), "cafe");

  Type("MemoFCFront", "cafe");
  QTest::keyClick(&answer, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(answer.Text(), "caf\xE9");
  QTest::keyClick(&answer, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(answer.Text(), "caf\xEA");

  prompt.SetSelStart(4);
  Type("MemoFCBack", "e");
  ASSERT_EQ(prompt.Tag(), 'e');
  QTest::keyClick(&prompt, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(prompt.Text(), "cafe");
  EXPECT_EQ(prompt.Tag(), 'e');
}

}  // namespace
}  // namespace mnemora::testing

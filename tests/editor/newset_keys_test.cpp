// The two card boxes' keys: Enter in the back box adds the card, Shift+Enter
// breaks a line, Ctrl+Up turns the last letter into its accented variants.
#include <QInputMethodEvent>

#include "tests/cardbox/wired_box.h"
#include "tests/editor/editor_fixture.h"

namespace mnemora::testing {
namespace {

using KeysTest = EditorTest;

// Runs the whole route by keys alone: Tab must move the focus to the back box and not be typed
// into the front text, and Return there does what the Add button does.
TEST_F(KeysTest, EnterInTheBackBoxAddsTheCardAndLeavesNoLineBreak) {
  QTest::keyClicks(Front(), "a");
  QTest::keyClick(Front(), Qt::Key_Tab);
  EXPECT_TRUE(Back()->hasFocus());
  QTest::keyClicks(Back(), "b");
  QTest::keyClick(Back(), Qt::Key_Return);
  EXPECT_EQ(ListLines(), (Lines{"a -=- b"}));
  EXPECT_TRUE(Front()->Text().empty());
  EXPECT_EQ(Back()->Text(), "");
  EXPECT_TRUE(Front()->hasFocus());
  // The tag is 0, not 13, so the Enter that adds a card leaves no last typed character behind. A
  // box nothing was typed into has the same value.
  EXPECT_EQ(Back()->Tag(), 0);
  EXPECT_EQ(form->windowTitle(), "FlashCardSet1*");
}

// An emoji typed into either box, as a key or through an input method, never
// gets in: the card is added as typed without it, and nothing fails at Add.
TEST_F(KeysTest, ACharacterASetCannotStoreNeverGetsIntoACard) {
  const QString emoji = QString::fromUtf16(u"\U0001F600");
  for (CardTextBox* box : {Front(), Back()}) {
    QTest::keyClicks(box, "a");
    // Key_unknown names no character, so the emoji reaches the box only as the text of the event.
    SendKey(*box, Qt::Key_unknown, {}, emoji);
    QInputMethodEvent composed;
    // An input method delivers finished text as a commit string, without a key press, so a filter
    // on keys alone would let it through.
    composed.setCommitString(emoji);
    QApplication::sendEvent(box, &composed);
    QTest::keyClicks(box, "b");
  }
  QTest::keyClick(Back(), Qt::Key_Return);
  // Exactly "ab" also rules out half of the emoji's surrogate pair or a replacement character
  // between the two letters.
  EXPECT_EQ(ListLines(), (Lines{"ab -=- ab"}));
  EXPECT_TRUE(Scripted().messages.empty());
}

// Ctrl and Alt are not looked at; Shift makes Enter a line break.
struct EnterCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  bool adds;
};

class BackEnterTest : public EditorTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(BackEnterTest, AddsOrBreaksTheLine) {
  const EnterCase& c = GetParam();
  // The front may be set directly, but the back is typed: Shift+Enter breaks a line only once a
  // character was typed.
  Front()->SetText("a");
  Back()->setFocus();
  QTest::keyClicks(Back(), "b");
  QTest::keyClick(Back(), c.key, c.modifiers);
  EXPECT_EQ(ListLines(), c.adds ? Lines{"a -=- b"} : Lines{});
  EXPECT_EQ(Back()->Text(), c.adds ? "" : "b\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BackEnterTest,
    ::testing::Values(EnterCase{"Enter", Qt::Key_Return, {}, true},
                      EnterCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, true},
                      EnterCase{"CtrlEnter", Qt::Key_Return, Qt::ControlModifier, true},
                      EnterCase{"AltEnter", Qt::Key_Return, Qt::AltModifier, true},
                      EnterCase{"ShiftEnter", Qt::Key_Return, Qt::ShiftModifier, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(KeysTest, EnterWithAnEmptyFrontRefusesTheCardAndStillEmptiesTheBackBox) {
  Back()->setFocus();
  QTest::keyClicks(Back(), "b");
  QTest::keyClick(Back(), Qt::Key_Return);
  // Fatal, because the next check reads the first message.
  ASSERT_EQ(Scripted().messages.size(), 1u);
  EXPECT_EQ(Scripted().messages[0].text, "Please enter text on both sides of the flashcard");
  EXPECT_EQ(Model()->Count(), 0);
  // The refused "b" is lost on this route, whereas RefusedCardTest expects a refused card to keep
  // both texts.
  EXPECT_EQ(Back()->Text(), "");
  EXPECT_TRUE(Front()->hasFocus());
  EXPECT_FALSE(form->Modified());
}

TEST_F(KeysTest, ShiftEnterBreaksNoLineUntilACharacterIsTypedAfterAnAdd) {
  Front()->SetText("a");
  Back()->setFocus();
  QTest::keyClicks(Back(), "b");
  QTest::keyClick(Back(), Qt::Key_Return);
  // Adding the card moved the focus to the front box, so it is brought back before the next keys.
  Back()->setFocus();
  QTest::keyClick(Back(), Qt::Key_Return, Qt::ShiftModifier);
  // The second press shows that the first did not itself count as a typed character.
  QTest::keyClick(Back(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(Back()->Text(), "");
  QTest::keyClicks(Back(), "x");
  QTest::keyClick(Back(), Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(Back(), "y");
  EXPECT_EQ(Back()->Text(), "x\r\ny");
}

TEST_F(KeysTest, ShiftEnterBreaksNoLineInABackBoxNothingWasTypedInto) {
  Back()->setFocus();
  QTest::keyClick(Back(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(Back()->Text(), "");
  EXPECT_EQ(Back()->Tag(), 0);
}

TEST_F(KeysTest, EnterInTheFrontBoxBreaksTheLineAndAddsNothing) {
  Front()->setFocus();
  QTest::keyClicks(Front(), "a");
  QTest::keyClick(Front(), Qt::Key_Return);
  QTest::keyClicks(Front(), "b");
  EXPECT_EQ(Front()->Text(), "a\r\nb");
  EXPECT_EQ(Front()->Tag(), 'b');
  EXPECT_EQ(Model()->Count(), 0);
  EXPECT_TRUE(Scripted().messages.empty());
}

TEST_F(KeysTest, BothBoxesRecordTheLastTypedCharacter) {
  Front()->setFocus();
  // The box is empty, so nothing is deleted, yet the code of Backspace, 8, is recorded.
  QTest::keyClick(Front(), Qt::Key_Backspace);
  EXPECT_EQ(Front()->Tag(), 8);
  Back()->setFocus();
  SendKey(*Back(), Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00E9"));
  // The tag holds the character as a signed byte: \xE9 is 233 unsigned and is expected as -23.
  EXPECT_EQ(Back()->Tag(), static_cast<signed char>('\xE9'));
}

TEST_F(KeysTest, CtrlUpCyclesTheLastLetterInBothBoxes) {
  for (CardTextBox* box : {Front(), Back()}) {
    box->setFocus();
    QTest::keyClicks(box, "cafe");
    QTest::keyClick(box, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(box->Text(), "caf\xE9") << box->objectName().toStdString();
    // Ctrl+Down does not lead back to the plain "e" here: from \xE9 it goes on to \xEA.
    QTest::keyClick(box, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(box->Text(), "caf\xEA") << box->objectName().toStdString();
  }
}

TEST_F(KeysTest, CtrlUpChangesNothingRightAfterEnterAddedTheCard) {
  Front()->SetText("a");
  Back()->setFocus();
  QTest::keyClicks(Back(), "e");
  QTest::keyClick(Back(), Qt::Key_Return);
  Back()->SetText("e");
  Back()->setFocus();
  // With the caret right after the "e", the text is as Ctrl+Up would need it. Only the typing is
  // missing, since SetText does not count as such.
  Back()->SetSelStart(1);
  QTest::keyClick(Back(), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Back()->Text(), "e");
}

}  // namespace
}  // namespace mnemora::testing

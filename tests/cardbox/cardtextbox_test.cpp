/*
 * Drives a CardTextBox with simulated keys, clipboard pastes, drops and input method commits, then
 * compares what comes out: the text as single bytes with CR LF for a line break, the caret as an
 * offset into those bytes, and the events raised. Tests of events use a WiredBox, whose handlers
 * append each event to a log and keep the last pressed character in Tag. Tables of cases feed the
 * parameterized tests, most starting from a box that holds "ab" with the caret at 2. Messages to
 * the user are read from Scripted(), which outlives a single test, so tests that look at them
 * reset it first.
 */
#include "cardbox/cardtextbox.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>

#include "tests/cardbox/wired_box.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_dialogs.h"

namespace mnemora::testing {
namespace {

using Log = std::vector<std::string>;

// Gives the 255 bytes from 01 to FF in order, leaving out zero. LF (0A) comes before CR (0D) with
// two bytes between them, so the text holds one lone LF and one lone CR but no CR LF pair. The
// counter is an int because a char could not reach 256 to end the loop.
std::string AllBytes() {
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

struct Keystroke {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  QString text;
  // The whole log expected, in order and in the format of WiredBox::Entry; an empty list means
  // that the key must raise nothing at all.
  Log events;
  std::string text_after;  // of a box that held "ab" with the caret at its end
};

// GoogleTest finds this overload through the type's namespace and names the case in a failure;
// without it, it would print the raw bytes of the struct.
void PrintTo(const Keystroke& c, std::ostream* os) { *os << c.name; }

class KeystrokeTest : public ::testing::TestWithParam<Keystroke> {};

// Qt Test's simulated events carry text for Enter, Backspace and Ctrl+letter;
// real X11 events carry none. Both must raise the same events and edit alike.
TEST_P(KeystrokeTest, RaisesDownPressUpAndEditsAsTheKeySays) {
  const Keystroke& k = GetParam();
  WiredBox w;
  w.box.SetText("ab");
  // Offset 2 lies behind the "b", so a typed character is appended, Backspace takes the "b", and
  // Delete has nothing to its right to remove.
  w.box.SetSelStart(2);
  SendKey(w.box, k.key, k.modifiers, k.text);
  EXPECT_EQ(w.log, k.events);
  EXPECT_EQ(w.box.Text(), k.text_after);
}

// Down and up carry a code for the key, press carries the character's byte: Ctrl+A is 41 but
// presses 01, a semicolon is BA but presses 3B. Keys that type nothing, such as Up or Delete,
// raise no press, while the no-break space and the accented letters raise a press alone. Rows
// whose name ends in "Text" repeat another row with text in the event and must expect the same
// result. The names become parts of test names, so they must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeystrokeTest,
    ::testing::Values(
        Keystroke{"Enter", Qt::Key_Return, {}, "", {"down 0D", "press 0D", "up 0D"}, "ab\r\n"},
        Keystroke{
            "EnterText", Qt::Key_Return, {}, "\r", {"down 0D", "press 0D", "up 0D"}, "ab\r\n"},
        Keystroke{"KeypadEnter",
                  Qt::Key_Enter,
                  Qt::KeypadModifier,
                  "",
                  {"down 0D", "press 0D", "up 0D"},
                  "ab\r\n"},
        Keystroke{"KeypadEnterText",
                  Qt::Key_Enter,
                  Qt::KeypadModifier,
                  "\r",
                  {"down 0D", "press 0D", "up 0D"},
                  "ab\r\n"},
        Keystroke{"CtrlEnter",
                  Qt::Key_Return,
                  Qt::ControlModifier,
                  "",
                  {"down 0D C", "press 0D", "up 0D C"},
                  "ab\r\n"},
        Keystroke{"AltEnter",
                  Qt::Key_Return,
                  Qt::AltModifier,
                  "",
                  {"down 0D A", "press 0D", "up 0D A"},
                  "ab\r\n"},
        Keystroke{"Backspace", Qt::Key_Backspace, {}, "", {"down 08", "press 08", "up 08"}, "a"},
        Keystroke{
            "BackspaceText", Qt::Key_Backspace, {}, "\b", {"down 08", "press 08", "up 08"}, "a"},
        Keystroke{"CtrlA",
                  Qt::Key_A,
                  Qt::ControlModifier,
                  "",
                  {"down 41 C", "press 01", "up 41 C"},
                  "ab"},
        Keystroke{"CtrlAText",
                  Qt::Key_A,
                  Qt::ControlModifier,
                  "\x01",
                  {"down 41 C", "press 01", "up 41 C"},
                  "ab"},
        Keystroke{"CtrlShiftZ",
                  Qt::Key_Z,
                  Qt::ControlModifier | Qt::ShiftModifier,
                  "",
                  {"down 5A SC", "press 1A", "up 5A SC"},
                  "ab"},
        Keystroke{"Escape", Qt::Key_Escape, {}, "", {"down 1B", "press 1B", "up 1B"}, "ab"},
        Keystroke{"Letter", Qt::Key_A, {}, "a", {"down 41", "press 61", "up 41"}, "aba"},
        Keystroke{"ShiftLetter",
                  Qt::Key_A,
                  Qt::ShiftModifier,
                  "A",
                  {"down 41 S", "press 41", "up 41 S"},
                  "abA"},
        Keystroke{"KeypadDigit",
                  Qt::Key_5,
                  Qt::KeypadModifier,
                  "5",
                  {"down 65", "press 35", "up 65"},
                  "ab5"},
        Keystroke{"Semicolon", Qt::Key_Semicolon, {}, ";", {"down BA", "press 3B", "up BA"}, "ab;"},
        Keystroke{"NoBreakSpace", Qt::Key_nobreakspace, {}, "\u00A0", {"press A0"}, "ab\xA0"},
        Keystroke{"LetterOfAnotherLayout", Qt::Key_Eacute, {}, "\u00E9", {"press E9"}, "ab\xE9"},
        Keystroke{"Up", Qt::Key_Up, {}, "", {"down 26", "up 26"}, "ab"},
        Keystroke{
            "CtrlDown", Qt::Key_Down, Qt::ControlModifier, "", {"down 28 C", "up 28 C"}, "ab"},
        Keystroke{"Home", Qt::Key_Home, {}, "", {"down 24", "up 24"}, "ab"},
        // X11 gives Delete the text DEL, which types nothing.
        Keystroke{"Delete", Qt::Key_Delete, {}, "\x7f", {"down 2E", "up 2E"}, "ab"},
        Keystroke{"Unstorable", Qt::Key_unknown, {}, "\u0101", {}, "ab"},
        // Characters that a set file cannot store, however they come: two
        // halves of one character, a character of private use, a character
        // Windows-1252 lacks, the zero character, two characters at once.
        Keystroke{"Emoji", Qt::Key_unknown, {}, QString::fromUtf16(u"\U0001F600"), {}, "ab"},
        Keystroke{"PrivateUse", Qt::Key_unknown, {}, QString::fromUtf16(u"\uE000"), {}, "ab"},
        Keystroke{"Cat", Qt::Key_unknown, {}, QString::fromUtf16(u"\u732B"), {}, "ab"},
        Keystroke{"ZeroWidthJoinerWithCtrl",
                  Qt::Key_unknown,
                  Qt::ControlModifier,
                  QString::fromUtf16(u"\u200D"),
                  {},
                  "ab"},
        Keystroke{"Two", Qt::Key_unknown, {}, "xy", {}, "ab"},
        // A letter and its combining accent are the one letter a set file holds.
        Keystroke{"DecomposedAccent",
                  Qt::Key_unknown,
                  {},
                  QString::fromUtf16(u"e\u0301"),
                  {"press E9"},
                  "ab\xE9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CardTextBoxTest, ShiftEnterTypesACrLfBreakNotALineSeparator) {
  WiredBox w;
  QTest::keyClicks(&w.box, "a");
  QTest::keyClick(&w.box, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(&w.box, "b");
  EXPECT_EQ(w.box.Text(), "a\r\nb");
  // One byte for "a", two for the break and one for "b"; a break stored as a single character
  // would give 3.
  EXPECT_EQ(w.box.SelStart(), 4);
  EXPECT_EQ(w.box.RowTextAt(w.box.CursorRect().center()), "b");
  EXPECT_EQ(w.box.Tag(), 'b');
}

TEST(CardTextBoxTest, HeldKeyRepeatsDownAndPressButRaisesOneUp) {
  WiredBox w;
  // The first pass sends a fresh press and a release marked as a repeat, the second a repeated
  // press and the real release. This is how a held key arrives when each repeat comes as a release
  // and press pair.
  for (bool repeat : {false, true}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, {}, "x", repeat);
    QApplication::sendEvent(&w.box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, {}, "x", !repeat);
    QApplication::sendEvent(&w.box, &release);
  }
  // The release marked as a repeat must leave no "up 58" between the two presses; only the last
  // one, not so marked, is logged.
  EXPECT_EQ(w.log, (Log{"down 58", "press 78", "down 58", "press 78", "up 58"}));
  EXPECT_EQ(w.box.Text(), "xx");
}

TEST(CardTextBoxTest, SwallowedKeyDownSkipsTheKeyButItsCharacterStillArrives) {
  CardTextBox box;
  box.SetText("ab");
  box.SetSelStart(2);
  std::vector<int> pressed;
  // The key is passed by reference, and zero tells the box to skip its own handling of it. Here
  // every key is swallowed, so Home must leave the caret at 2.
  box.OnKeyDown = [](CardTextBox&, VirtualKey& key, ShiftState) { key = 0; };
  box.OnKeyPress = [&pressed](CardTextBox&, char& key) { pressed.push_back(key); };
  QTest::keyClick(&box, Qt::Key_Home);
  EXPECT_EQ(box.SelStart(), 2);
  QTest::keyClick(&box, Qt::Key_Return);
  // Home has no character and adds nothing. The braces make a list of one element, 13; parentheses
  // would make thirteen zeros.
  EXPECT_EQ(pressed, std::vector<int>{'\r'});
  EXPECT_EQ(box.Text(), "ab\r\n");
}

// One rule for a key press handler: a character equal to `from` is replaced by `to`, and a `to` of
// zero swallows it.
struct PressRule {
  const char* name;
  int key;
  QString text;
  char from;
  char to;
  std::string text_after;  // of a box that held "ab" with the caret at its end
};

void PrintTo(const PressRule& c, std::ostream* os) { *os << c.name; }

class KeyPressRuleTest : public ::testing::TestWithParam<PressRule> {};

TEST_P(KeyPressRuleTest, TheBoxTypesTheCharacterAsTheHandlerLeftIt) {
  const PressRule& rule = GetParam();
  CardTextBox box;
  box.SetText("ab");
  box.SetSelStart(2);
  // The box must read the character back after the handler returns, since the change is made
  // through the reference.
  box.OnKeyPress = [&rule](CardTextBox&, char& key) {
    if (key == rule.from) key = rule.to;
  };
  SendKey(box, rule.key, {}, rule.text);
  EXPECT_EQ(box.Text(), rule.text_after);
}

// The swallowed Backspace leaves "ab", so erasing hangs on the press and not on the key down. The
// last row turns an "x" into CR, which must then act as Enter does and add both bytes of a line
// break.
INSTANTIATE_TEST_SUITE_P(
    Rules, KeyPressRuleTest,
    ::testing::Values(PressRule{"SwallowedLetter", Qt::Key_X, "x", 'x', 0, "ab"},
                      PressRule{"SwallowedCr", Qt::Key_Return, "", '\r', 0, "ab"},
                      PressRule{"SwallowedBackspace", Qt::Key_Backspace, "", '\b', 0, "ab"},
                      PressRule{"ChangedLetter", Qt::Key_X, "x", 'x', 'y', "aby"},
                      PressRule{"LetterMadeCr", Qt::Key_X, "x", 'x', '\r', "ab\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CardTextBoxTest, ReadOnlyBoxRaisesItsEventsButKeepsItsText) {
  WiredBox w;
  w.box.SetText("ab");
  w.box.SetReadOnly(true);
  // Without text on the clipboard, Ctrl+V would have nothing to put in, and the unchanged text
  // would prove nothing about pasting.
  QApplication::clipboard()->setText("pasted");
  QTest::keyClicks(&w.box, "x");
  QTest::keyClick(&w.box, Qt::Key_Return);
  QTest::keyClick(&w.box, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClick(&w.box, Qt::Key_Backspace);
  QTest::keyClick(&w.box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(w.box.Text(), "ab");
  // Qt Test presses and releases the modifier keys around a chord, as a keyboard does.
  EXPECT_EQ(w.log, (Log{"down 58", "press 78", "up 58", "down 0D", "press 0D", "up 0D", "down 10 S",
                        "down 0D S", "press 0D", "up 0D S", "up 10", "down 08", "press 08", "up 08",
                        "down 11 C", "down 56 C", "press 16", "up 56 C", "up 11"}));
  // Ctrl+V was the last press, and its character is 16, the low five bits of "V" (56).
  EXPECT_EQ(w.box.Tag(), 0x16);
}

class TextRoundTripTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TextRoundTripTest, EveryBytePutInComesOutUnchanged) {
  CardTextBox box;
  box.SetText(GetParam());
  EXPECT_EQ(box.Text(), GetParam());
}

// Mixes real line breaks with CR and LF that are not part of one: "\n\r" is two lone characters,
// and "\r\r\n\n" is a lone CR, a break and a lone LF. The row with A0 fails if a no-break space
// comes out as a plain one.
const std::string kTexts[] = {AllBytes(), "a\r\nb",      "\r",      "\n",       "\n\r",
                              "\r\r\n\n", "\xA0 x \xA0", "end\r\n", "\r\n\r\n", ""};

INSTANTIATE_TEST_SUITE_P(Texts, TextRoundTripTest, ::testing::ValuesIn(kTexts));

// Unlike the round trip above, the box is not empty when the second text goes in. Every ordered
// pair is tried, including a text replaced by itself and by the empty one, so whatever the two
// have in common must survive as well.
TEST(CardTextBoxTest, ReplacingOneTextByAnotherKeepsEveryByte) {
  CardTextBox box;
  for (const std::string& text : kTexts) {
    for (const std::string& next : kTexts) {
      box.SetText(text);
      box.SetText(next);
      ASSERT_EQ(box.Text(), next);
    }
  }
}

TEST(CardTextBoxTest, ShowsCrLfAsALineBreakAndLoneCrOrLfAsAMark) {
  CardTextBox box;
  box.SetText("a\r\nb\rc\nd");
  box.SetSelStart(0);
  EXPECT_EQ(box.RowTextAt(box.CursorRect().center()), "a");
  // Offset 3 is the "b": "a" is byte 0 and the break takes bytes 1 and 2. The lone CR and LF
  // behind it do not end the row, so all five characters stand on it.
  box.SetSelStart(3);
  EXPECT_EQ(box.RowTextAt(box.CursorRect().center()), QString::fromUtf16(u"b\u240Dc\u240Ad"));
}

TEST(CardTextBoxTest, SelStartCountsTheTwoBytesOfEveryLineBreak) {
  CardTextBox box;
  box.SetText("ab\r\ncd\r\n\re");
  // The text has ten bytes, with breaks at 2-3 and 6-7. An offset inside a break falls back to its
  // start, so 3 reads 2 and 7 reads 6. The lone CR at 8 counts as one byte, so 9 is a place of its
  // own. Offsets out of range are held to 0 and 10.
  const std::pair<int, int> set_and_read[] = {{-1, 0}, {0, 0}, {2, 2}, {3, 2},   {4, 4},  {6, 6},
                                              {7, 6},  {8, 8}, {9, 9}, {10, 10}, {11, 10}};
  for (const auto& [set, read] : set_and_read) {
    box.SetSelStart(set);
    EXPECT_EQ(box.SelStart(), read) << "set " << set;
    EXPECT_FALSE(box.HasSelection());
  }
}

struct PasteCase {
  const char* name;
  QString pasted;
  std::string text_after;  // of a box that held "ab" with the caret at its end
  QString message;         // empty: none
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

class PasteTest : public ::testing::TestWithParam<PasteCase> {
 protected:
  // Messages left by an earlier case would otherwise be counted as this one's.
  void SetUp() override { Scripted().Reset(); }
};

// A paste goes in whole, composed, or not at all, and then the user is told
// which characters a set file cannot store.
TEST_P(PasteTest, PutsInTheComposedTextOrNothingAndSaysWhy) {
  const PasteCase& c = GetParam();
  QWidget window;
  // The window owns the box and deletes it, so the test does not. The parent also lets the last
  // check tell the window from the box as the message's parent.
  auto* box = new CardTextBox(&window);
  box->SetText("ab");
  box->SetSelStart(2);
  QApplication::clipboard()->setText(c.pasted);
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box->Text(), c.text_after);
  if (c.message.isEmpty()) {
    EXPECT_TRUE(Scripted().messages.empty());
    return;
  }
  // Stops the test here if there is no message, since the lines below read the first one.
  ASSERT_EQ(Scripted().messages.size(), 1u);
  EXPECT_EQ(Scripted().messages[0].text, c.message);
  EXPECT_EQ(Scripted().messages[0].title, "Mnemora");
  EXPECT_EQ(Scripted().messages[0].buttons, QMessageBox::Ok);
  EXPECT_EQ(Scripted().messages[0].parent, &window);
}

// LF, CR LF and U+2028 each become CR LF. Refused characters are named once each, in the order
// they first appear; those with nothing to show, such as a combining mark without a letter, by
// number only. That row gives its length, 6, because its text holds a zero character that would
// otherwise end it. The last row has twelve characters, U+0100 to U+010B: ten are named and two
// counted.
INSTANTIATE_TEST_SUITE_P(
    Texts, PasteTest,
    ::testing::Values(
        PasteCase{"LineBreaksOfEveryKind", QString::fromUtf16(u"x\ny\r\nz\u2028\u00E9"),
                  "abx\r\ny\r\nz\r\n\xE9", ""},
        PasteCase{"Composed", QString::fromUtf16(u"cafe\u0301 A\u030A"), "abcaf\xE9 \xC5", ""},
        PasteCase{
            "OneCharacterRefusesAll", QString::fromUtf16(u"x\u0101y"), "ab",
            QString::fromUtf16(u"Nothing was pasted: a set file cannot store \u0101 (U+0101).")},
        PasteCase{"EachNamedOnce", QString::fromUtf16(u"\U0001F600 \u732B\U0001F600\u732B"), "ab",
                  QString::fromUtf16(u"Nothing was pasted: a set file cannot store \U0001F600 "
                                     u"(U+1F600), \u732B (U+732B).")},
        PasteCase{"InvisibleOnesByNumber", QString::fromUtf16(u"a\u200D\u0000\u0308\u3000b", 6),
                  "ab",
                  "Nothing was pasted: a set file cannot store U+200D, U+0000, U+0308, U+3000."},
        PasteCase{
            "ManyCountedAfterTen",
            QString::fromUtf16(u"\u0100\u0101\u0102\u0103\u0104\u0105\u0106\u0107"
                               u"\u0108\u0109\u010A\u010B"),
            "ab",
            QString::fromUtf16(u"Nothing was pasted: a set file cannot store \u0100 (U+0100), "
                               u"\u0101 (U+0101), \u0102 (U+0102), \u0103 (U+0103), \u0104 "
                               u"(U+0104), \u0105 (U+0105), \u0106 (U+0106), \u0107 "
                               u"(U+0107), \u0108 (U+0108), \u0109 (U+0109) and 2 more.")}),
    [](const auto& info) { return std::string(info.param.name); });

// A drop is a paste with the mouse: the same text goes in, or the same message.
TEST(CardTextBoxTest, ADropPutsInWhatAPasteWouldOrSaysWhyNot) {
  Scripted().Reset();
  CardTextBox box;
  box.resize(200, 100);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  // Sends the enter event before the drop, as a real drag does, and both to the viewport, the part
  // of the box that lies under the mouse. The data is only pointed to by the events, so it must
  // live until both are handled.
  const auto drop = [&box](const QString& text) {
    QMimeData data;
    data.setText(text);
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &enter);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &dropped);
  };
  drop(QString::fromUtf16(u"cafe\u0301"));
  EXPECT_EQ(box.Text(), "caf\xE9");
  EXPECT_TRUE(Scripted().messages.empty());
  // The "x" could be stored, but it is refused together with the emoji, so the text of the first
  // drop stays as it was.
  drop(QString::fromUtf16(u"x\U0001F600"));
  EXPECT_EQ(box.Text(), "caf\xE9");
  ASSERT_EQ(Scripted().messages.size(), 1u);
  EXPECT_EQ(
      Scripted().messages[0].text,
      QString::fromUtf16(u"Nothing was pasted: a set file cannot store \U0001F600 (U+1F600)."));
}

// A lone LF pasted as plain text from elsewhere becomes CR LF, as PasteTest shows, yet the lone LF
// and CR of AllBytes must come through unchanged when one box copies to another.
TEST(CardTextBoxTest, CopyAndPasteKeepEveryByte) {
  CardTextBox from;
  from.SetText(AllBytes());
  from.SelectAll();
  from.Copy();
  CardTextBox to;
  to.Paste();
  EXPECT_EQ(to.Text(), AllBytes());
}

TEST(CardTextBoxTest, ComposedCharactersAreTypedOrRefusedLikeKeys) {
  WiredBox w;
  // Only the first and third commits can be stored, and both are E9 once composed. A commit of "x"
  // with an emoji is refused whole, so not even the "x" is typed or raises a press.
  for (const char16_t* commit :
       {u"\u00E9", u"\u0101", u"e\u0301", u"\U0001F600", u"x\U0001F600", u"\uE000"}) {
    QInputMethodEvent event;
    event.setCommitString(QString::fromUtf16(commit));
    QApplication::sendEvent(&w.box, &event);
  }
  EXPECT_EQ(w.box.Text(), "\xE9\xE9");
  EXPECT_EQ(w.log, (Log{"press E9", "press E9"}));
  // WiredBox stores the character as a signed char, so E9 is kept as -23 and not 233.
  EXPECT_EQ(w.box.Tag(), static_cast<signed char>('\xE9'));
}

TEST(CardTextBoxTest, TabAndShiftTabMoveTheFocusInsteadOfTyping) {
  QWidget window;
  auto* first = new CardTextBox(&window);
  auto* second = new CardTextBox(&window);
  window.show();
  window.activateWindow();
  // A widget has the focus only while its window is active, so the checks below would fail if the
  // test did not wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  first->setFocus();
  QTest::keyClick(first, Qt::Key_Tab);
  EXPECT_TRUE(second->hasFocus());
  // Qt reports Shift+Tab as a key of its own, Key_Backtab, and not as Key_Tab with Shift.
  QTest::keyClick(second, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(first->hasFocus());
  EXPECT_EQ(first->Text(), "");
  EXPECT_EQ(second->Text(), "");
}

// Texts typed and then cleared away, or shown in a read-only box, would
// otherwise pile up in the box's undo history for as long as the window lives.
TEST(CardTextBoxTest, AnEmptiedOrReadOnlyBoxKeepsNoUndoHistory) {
  CardTextBox box;
  QTest::keyClicks(&box, "typed");
  box.SetText("typed and changed");
  // Replacing the text by another that is not empty keeps the history. This also shows that there
  // was something for Clear to drop.
  EXPECT_TRUE(box.CanUndo());
  box.Clear();
  EXPECT_FALSE(box.CanUndo());
  QTest::keyClicks(&box, "typed again");
  box.SetReadOnly(true);
  box.SetText("a prompt");
  box.SetText("the next prompt");
  // The box can be edited again before the check, so a false answer means that the history is
  // gone, not merely out of reach while the box is read-only.
  box.SetReadOnly(false);
  EXPECT_FALSE(box.CanUndo());
}

}  // namespace
}  // namespace mnemora::testing

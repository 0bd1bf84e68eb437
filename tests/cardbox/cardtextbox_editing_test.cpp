// What a user does in a card text box besides typing: moving the caret,
// selecting, deleting, the clipboard, undo, the mouse, scrolling, and what a
// screen reader reads. The box is the editor's: 169 x 89 in the card font.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "cardbox/cardtextbox.h"
#include "platform/formfont.h"
#include "tests/support/heap.h"
#include "tests/support/qt_printers.h"

namespace mnemora::testing {
namespace {

// Leaving modifiers out means a plain press, so {Qt::Key_Right} and {Qt::Key_Right, kShift} can
// stand side by side in one list.
struct Key {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = {};
};

constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

// googletest builds a new fixture for each test, so each starts with an empty, writable box. box_
// is a child of window_ and is deleted with it; nothing here deletes it. The clipboard, by
// contrast, belongs to the application and outlives the fixture.
class BoxTest : public ::testing::Test {
 protected:
  // The size and the font belong together: they decide where rows wrap and how many fit, and the
  // expected rows and pixel positions further down depend on both.
  BoxTest() {
    window_.resize(300, 200);
    box_ = new CardTextBox(&window_);
    box_->setGeometry(16, 16, 169, 89);
    box_->setFont(CardBoxFont());
    window_.show();
    box_->setFocus();
  }

  // Keys are sent to the box itself, while the tests send mouse events to its viewport. The list
  // needs braces of its own around each key, even for a single one: Press({{Qt::Key_Z, kCtrl}}).
  void Press(std::initializer_list<Key> keys) {
    for (const Key& key : keys) QTest::keyClick(box_, key.key, key.modifiers);
  }
  // The box's text with the caret as "|" and a selection in [ ].
  std::string Shown() const {
    // Positions are byte offsets into Text(), where a line break "\r\n" takes two. The result
    // doesn't tell which end of a selection the caret is on.
    std::string text = box_->Text();
    const std::size_t start = box_->SelStart();
    const std::size_t length = box_->SelectedText().size();
    if (length == 0) return text.insert(start, "|");
    // The closing bracket goes in first, because inserting at the start would shift the end. For
    // "one two" with start 4 and length 3 this gives "one two]", then "one [two]".
    text.insert(start + length, "]");
    return text.insert(start, "[");
  }
  // Gives a point in the viewport's coordinates, ready for a mouse event. It moves the real caret
  // to get there, so points needed after a click or a selection have to be worked out before it.
  QPoint PointOf(int position) {
    box_->SetSelStart(position);
    return box_->CursorRect().center();
  }
  // The row is looked up from the caret's place on the screen, so in a wrapped line this is the
  // single row the caret stands in, not the whole line.
  QString RowOfCaret() const { return box_->RowTextAt(box_->CursorRect().center()); }

  QWidget window_;
  CardTextBox* box_;
};

// One case: the text and the caret's offset to start from, the keys to press in turn, and what
// Shown() must give afterwards.
struct Moves {
  const char* name;
  std::string text;
  int caret;
  std::vector<Key> keys;
  std::string shown;
};

// googletest finds this overload through the type's namespace and prints the case's name in place
// of the struct's raw bytes.
void PrintTo(const Moves& c, std::ostream* os) { *os << c.name; }

class CaretTest : public BoxTest, public ::testing::WithParamInterface<Moves> {};

TEST_P(CaretTest, KeysMoveAndSelectAsInATextBox) {
  const Moves& c = GetParam();
  // The text goes in before the caret, since the offset counts in the new text.
  box_->SetText(c.text);
  box_->SetSelStart(c.caret);
  // Press takes an initializer_list, which can't be made from a vector, so each key goes in a call
  // of its own.
  for (const Key& key : c.keys) Press({key});
  EXPECT_EQ(Shown(), c.shown);
}

// The first line's end is offset 7 and the second line starts at 9, because the break fills 7 and
// 8. So Right from 7 lands on 9 and Left from 9 lands on 7: the caret steps over the pair in one
// press. The text ends at 14.
const std::string kTwoLines = "one two\r\nthree";

INSTANTIATE_TEST_SUITE_P(
    Keys, CaretTest,
    ::testing::Values(
        Moves{"Right", kTwoLines, 0, {{Qt::Key_Right}}, "o|ne two\r\nthree"},
        Moves{"RightOverALineBreak", kTwoLines, 7, {{Qt::Key_Right}}, "one two\r\n|three"},
        Moves{"LeftOverALineBreak", kTwoLines, 9, {{Qt::Key_Left}}, "one two|\r\nthree"},
        Moves{"Home", kTwoLines, 5, {{Qt::Key_Home}}, "|one two\r\nthree"},
        Moves{"End", kTwoLines, 1, {{Qt::Key_End}}, "one two|\r\nthree"},
        Moves{"CtrlHome", kTwoLines, 12, {{Qt::Key_Home, kCtrl}}, "|one two\r\nthree"},
        Moves{"CtrlEnd", kTwoLines, 1, {{Qt::Key_End, kCtrl}}, "one two\r\nthree|"},
        Moves{
            "CtrlRightToTheNextWord", kTwoLines, 0, {{Qt::Key_Right, kCtrl}}, "one |two\r\nthree"},
        Moves{"CtrlRightToTheLineEnd", kTwoLines, 4, {{Qt::Key_Right, kCtrl}}, "one two|\r\nthree"},
        Moves{
            "CtrlRightToTheNextLine", kTwoLines, 7, {{Qt::Key_Right, kCtrl}}, "one two\r\n|three"},
        Moves{"CtrlRightStopsAtPunctuation", "a.b c", 0, {{Qt::Key_Right, kCtrl}}, "a|.b c"},
        Moves{"CtrlLeft", kTwoLines, 7, {{Qt::Key_Left, kCtrl}}, "one |two\r\nthree"},
        Moves{
            "CtrlLeftToTheLineBefore", kTwoLines, 9, {{Qt::Key_Left, kCtrl}}, "one two|\r\nthree"},
        Moves{"ShiftRight", kTwoLines, 0, {{Qt::Key_Right, kShift}}, "[o]ne two\r\nthree"},
        Moves{"ShiftEnd", kTwoLines, 4, {{Qt::Key_End, kShift}}, "one [two]\r\nthree"},
        Moves{"ShiftCtrlRight",
              kTwoLines,
              0,
              {{Qt::Key_Right, kShift | kCtrl}},
              "[one ]two\r\nthree"},
        Moves{"ShiftDownAcrossTheBreak",
              "abcd\r\nabcd",
              2,
              {{Qt::Key_Down, kShift}},
              "ab[cd\r\nab]cd"},
        Moves{"DownKeepsTheColumn", "aaaa\r\naaaa", 2, {{Qt::Key_Down}}, "aaaa\r\naa|aa"},
        Moves{"UpKeepsTheColumn", "aaaa\r\naaaa", 8, {{Qt::Key_Up}}, "aa|aa\r\naaaa"},
        Moves{"UpAndDownKeepTheColumnOverAShortLine",
              "aaaa\r\na\r\naaaa",
              3,
              {{Qt::Key_Down}, {Qt::Key_Down}},
              "aaaa\r\na\r\naaa|a"},
        Moves{"UpInTheFirstRowStays", kTwoLines, 2, {{Qt::Key_Up}}, "on|e two\r\nthree"},
        Moves{"DownInTheLastRowStays", kTwoLines, 11, {{Qt::Key_Down}}, "one two\r\nth|ree"},
        Moves{"ShiftUpInTheFirstRowSelectsToTheStart",
              kTwoLines,
              2,
              {{Qt::Key_Up, kShift}},
              "[on]e two\r\nthree"},
        Moves{"ShiftDownInTheLastRowSelectsToTheEnd",
              kTwoLines,
              11,
              {{Qt::Key_Down, kShift}},
              "one two\r\nth[ree]"},
        Moves{"LeftEndsASelectionAtItsStart",
              kTwoLines,
              4,
              {{Qt::Key_Right, kShift}, {Qt::Key_Right, kShift}, {Qt::Key_Left}},
              "one |two\r\nthree"},
        Moves{"RightEndsASelectionAtItsEnd",
              kTwoLines,
              4,
              {{Qt::Key_Right, kShift}, {Qt::Key_Right, kShift}, {Qt::Key_Right}},
              "one tw|o\r\nthree"},
        Moves{"SelectAll", kTwoLines, 4, {{Qt::Key_A, kCtrl}}, "[one two\r\nthree]"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same shape as Moves, but here the keys change the text, so shown checks both what is left of
// it and where the caret ends up.
struct Editing {
  const char* name;
  std::string text;
  int caret;
  std::vector<Key> keys;
  std::string shown;
};

void PrintTo(const Editing& c, std::ostream* os) { *os << c.name; }

class EditingKeysTest : public BoxTest, public ::testing::WithParamInterface<Editing> {};

// A line break goes as a whole from either side: in "ab\r\ncd", Backspace at 4 and Delete at 2
// both take offsets 2 and 3 and leave "ab|cd". At the text's ends these keys change nothing. With
// a selection, a letter, Enter or Backspace first takes the selected text away.
TEST_P(EditingKeysTest, KeysChangeTheTextAsInATextBox) {
  const Editing& c = GetParam();
  box_->SetText(c.text);
  box_->SetSelStart(c.caret);
  for (const Key& key : c.keys) Press({key});
  EXPECT_EQ(Shown(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditingKeysTest,
    ::testing::Values(
        Editing{"BackspaceTakesAWholeLineBreak", "ab\r\ncd", 4, {{Qt::Key_Backspace}}, "ab|cd"},
        Editing{"DeleteTakesAWholeLineBreak", "ab\r\ncd", 2, {{Qt::Key_Delete}}, "ab|cd"},
        Editing{"DeleteAtTheEnd", "ab", 2, {{Qt::Key_Delete}}, "ab|"},
        Editing{"BackspaceAtTheStart", "ab", 0, {{Qt::Key_Backspace}}, "|ab"},
        Editing{"CtrlBackspaceTakesAWord", "one two", 7, {{Qt::Key_Backspace, kCtrl}}, "one |"},
        Editing{"CtrlDeleteTakesAWord", "one two", 0, {{Qt::Key_Delete, kCtrl}}, "|two"},
        Editing{"TypingReplacesTheSelection",
                "one two",
                4,
                {{Qt::Key_End, kShift}, {Qt::Key_X}},
                "one x|"},
        Editing{"BackspaceTakesTheSelection",
                "one two",
                0,
                {{Qt::Key_Right, kShift | kCtrl}, {Qt::Key_Backspace}},
                "|two"},
        Editing{"EnterReplacesTheSelection",
                "one two",
                3,
                {{Qt::Key_Right, kShift}, {Qt::Key_Return}},
                "one\r\n|two"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxTest, UndoTakesBackATypedRunAndRedoMakesItAgain) {
  // Three letters typed without a move between them form one step, so a single Ctrl+Z empties the
  // box.
  QTest::keyClicks(box_, "abc");
  Press({{Qt::Key_Z, kCtrl}});
  EXPECT_EQ(Shown(), "|");
  Press({{Qt::Key_Y, kCtrl}});
  EXPECT_EQ(Shown(), "abc|");
  // Ctrl+Shift+Z is a second key for redo: the text is undone to nothing and must come back just
  // as with Ctrl+Y.
  Press({{Qt::Key_Z, kCtrl}, {Qt::Key_Z, kCtrl | kShift}});
  EXPECT_EQ(Shown(), "abc|");
}

TEST_F(BoxTest, UndoStepsAreRunsOfTypingBackspacesOrDeletes) {
  QTest::keyClicks(box_, "abcd");
  // Moving the caret ends the run of typing. The text goes from "ab|cd" to "abx|cd", then two
  // Backspaces give "a|cd" and Delete gives "a|d": four steps in all with the first run.
  Press({{Qt::Key_Left}, {Qt::Key_Left}});
  QTest::keyClicks(box_, "x");  // typed elsewhere: a step of its own
  Press({{Qt::Key_Backspace}, {Qt::Key_Backspace}});
  Press({{Qt::Key_Delete}});
  EXPECT_EQ(Shown(), "a|d");
  // The steps come back in reverse: the deleted "c", then "bx" from both Backspaces at once, then
  // the typed "x" goes, then the whole of "abcd". Each time text comes back, the caret stands
  // after it.
  Press({{Qt::Key_Z, kCtrl}});
  EXPECT_EQ(Shown(), "ac|d");
  Press({{Qt::Key_Z, kCtrl}});
  EXPECT_EQ(Shown(), "abx|cd");
  Press({{Qt::Key_Z, kCtrl}});
  EXPECT_EQ(Shown(), "ab|cd");
  Press({{Qt::Key_Z, kCtrl}});
  EXPECT_EQ(Shown(), "|");
  // The empty box a test starts with is not a step, so nothing is left to undo.
  EXPECT_FALSE(box_->CanUndo());
}

TEST_F(BoxTest, UndoBringsBackWhatWasTypedOver) {
  QTest::keyClicks(box_, "abc");
  // Two presses of Shift+Left select "bc" backwards from the end, so the "x" typed next replaces
  // both letters.
  Press({{Qt::Key_Left, kShift}, {Qt::Key_Left, kShift}});
  QTest::keyClicks(box_, "x");
  EXPECT_EQ(Shown(), "ax|");
  // Taking out the selection and typing over it count as one step: a single undo removes "x" and
  // brings back "bc", with the caret after it and nothing selected.
  Press({{Qt::Key_Z, kCtrl}});
  EXPECT_EQ(Shown(), "abc|");
}

// The program's own change of a writable box is one step the user can undo.
TEST_F(BoxTest, UndoTakesBackTheProgramsChange) {
  // The typed word is a step of its own, so the undo after SetText has to stop at "typed" and not
  // go on to the empty box.
  QTest::keyClicks(box_, "typed");
  box_->SetText("a card put in");
  Press({{Qt::Key_Z, kCtrl}});
  EXPECT_EQ(box_->Text(), "typed");
  Press({{Qt::Key_Y, kCtrl}});
  EXPECT_EQ(box_->Text(), "a card put in");
}

TEST_F(BoxTest, CutCopyAndPasteWithTheKeys) {
  box_->SetText("one two");
  box_->SetSelStart(0);
  // Ctrl+Shift+Right selects up to the start of the next word, so the blank goes to the clipboard
  // with "one".
  Press({{Qt::Key_Right, kShift | kCtrl}, {Qt::Key_X, kCtrl}});
  EXPECT_EQ(QApplication::clipboard()->text(), "one ");
  EXPECT_EQ(Shown(), "|two");
  Press({{Qt::Key_End}, {Qt::Key_V, kCtrl}});
  EXPECT_EQ(Shown(), "twoone |");
  // These are the older clipboard keys: Ctrl+Insert copies and Shift+Insert pastes. End comes
  // between them to drop the selection; without it the paste would replace the copied text with
  // itself and not double it.
  Press({{Qt::Key_Home, kShift}, {Qt::Key_Insert, kCtrl}, {Qt::Key_End}, {Qt::Key_Insert, kShift}});
  EXPECT_EQ(Shown(), "twoone twoone |");
  // Shift+Delete cuts, so the text must also reach the clipboard, not merely vanish.
  Press({{Qt::Key_Home, kShift}, {Qt::Key_Delete, kShift}});
  EXPECT_EQ(Shown(), "|");
  EXPECT_EQ(QApplication::clipboard()->text(), "twoone twoone ");
}

// The menu's items, in order, with whether they are enabled.
std::vector<std::string> MenuOf(CardTextBox& box) {
  // The event carries the same point twice, in the viewport's coordinates and in the screen's, as
  // a context menu event needs both.
  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                          box.viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(box.viewport(), &event);
  std::vector<std::string> items;
  // The menu is looked up as a child of the box once sendEvent has returned, so the box must own
  // it and open it without waiting for a choice.
  QMenu* menu = box.findChild<QMenu*>();
  if (menu == nullptr) return items;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    // Items are told apart by object name and not by label, so the expected lists don't depend on
    // the wording the user sees. A disabled item gets " (off)" after its name.
    items.push_back(action->objectName().toStdString() + (action->isEnabled() ? "" : " (off)"));
  }
  return items;
}

// MenuOf must have opened the menu first, as the lookup goes straight through the box's menu.
QAction* MenuItem(CardTextBox& box, const char* name) {
  return box.findChild<QMenu*>()->findChild<QAction*>(QString::fromLatin1(name));
}

TEST_F(BoxTest, TheContextMenuOffersWhatCanBeDone) {
  // Paste is expected to be enabled, so the clipboard gets text before the menu is opened.
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  QTest::keyClicks(box_, "ab");
  // Selecting "b" is what enables cut, copy and delete, and it is what the paste replaces: "ab"
  // becomes "apasted".
  Press({{Qt::Key_Left, kShift}});
  EXPECT_EQ(MenuOf(*box_),
            (std::vector<std::string>{"edit-undo", "edit-redo (off)", "edit-cut", "edit-copy",
                                      "edit-paste", "edit-delete", "select-all"}));
  MenuItem(*box_, "edit-paste")->trigger();
  EXPECT_EQ(Shown(), "apasted|");
  // findChild returns the first menu it meets, so the old one is deleted before the next is
  // opened. Otherwise MenuOf and MenuItem could look at the old menu.
  delete box_->findChild<QMenu*>();

  box_->SetReadOnly(true);
  // The items that change text are left out of a read-only box's menu, not greyed. Copy is off
  // because the paste left nothing selected; it turns on after select-all.
  EXPECT_EQ(MenuOf(*box_), (std::vector<std::string>{"edit-copy (off)", "select-all"}));
  MenuItem(*box_, "select-all")->trigger();
  EXPECT_EQ(Shown(), "[apasted]");
  delete box_->findChild<QMenu*>();
  EXPECT_EQ(MenuOf(*box_), (std::vector<std::string>{"edit-copy", "select-all"}));
  MenuItem(*box_, "edit-copy")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "apasted");
}

// A read-only box has no caret: the keys scroll it, and only Ctrl+A and
// Ctrl+C do what they do elsewhere.
TEST_F(BoxTest, AReadOnlyBoxScrollsWithTheKeys) {
  std::string lines;
  QString copied;
  for (int i = 0; i < 30; ++i) {
    lines += "line " + std::to_string(i) + "\r\n";
    // The clipboard has "\n" where the box holds "\r\n", so the expected copy is built separately
    // from the text.
    copied += QStringLiteral("line %1\n").arg(i);
  }
  box_->SetText(lines);
  // This starts the view at the top and gives the later check that the caret hasn't moved a known
  // value, 0.
  box_->SetSelStart(0);
  box_->SetReadOnly(true);
  QScrollBar& bar = *box_->verticalScrollBar();
  // There must be enough rows out of view that two steps down are not cut short by the end of the
  // range. The bar counts rows, so two presses of Down give the value 2.
  ASSERT_GT(bar.maximum(), 10);
  Press({{Qt::Key_Down}, {Qt::Key_Down}});
  EXPECT_EQ(bar.value(), 2);
  Press({{Qt::Key_End}});
  EXPECT_EQ(bar.value(), bar.maximum());
  Press({{Qt::Key_Home}});
  EXPECT_EQ(bar.value(), 0);
  Press({{Qt::Key_PageDown}});
  EXPECT_EQ(bar.value(), bar.pageStep());
  // In a writable box these would select a character, delete it and cut. Here the position and the
  // text have to stay as they were.
  Press({{Qt::Key_Right, kShift}, {Qt::Key_Delete}, {Qt::Key_X, kCtrl}});
  EXPECT_EQ(box_->SelStart(), 0);
  EXPECT_EQ(box_->Text(), lines);
  Press({{Qt::Key_A, kCtrl}, {Qt::Key_C, kCtrl}});
  EXPECT_EQ(QApplication::clipboard()->text(), copied);
}

TEST_F(BoxTest, TheMouseSetsTheCaretAndSelects) {
  box_->SetText("one two three");
  // Both points are taken before the first click because PointOf moves the caret. They stay good
  // throughout the test, as the text does not change.
  const QPoint at_two = PointOf(4);
  const QPoint at_three = PointOf(8);
  QTest::mouseClick(box_->viewport(), Qt::LeftButton, {}, at_two);
  EXPECT_EQ(Shown(), "one |two three");
  // A click with Shift keeps the end set by the click before, at 4, and moves the other to 8,
  // which selects "two " with its blank.
  QTest::mouseClick(box_->viewport(), Qt::LeftButton, kShift, at_three);
  EXPECT_EQ(Shown(), "one [two ]three");
  // Offset 10 lies inside "three", so the double click must find the word's two ends itself.
  QTest::mouseDClick(box_->viewport(), Qt::LeftButton, {}, PointOf(10));
  EXPECT_EQ(Shown(), "one two [three]");
  QTest::mousePress(box_->viewport(), Qt::LeftButton, {}, PointOf(1));
  // The button is still down during the move, which makes it a drag from 1 to 4: "ne ".
  QTest::mouseMove(box_->viewport(), at_two);
  QTest::mouseRelease(box_->viewport(), Qt::LeftButton, {}, at_two);
  EXPECT_EQ(Shown(), "o[ne ]two three");
}

TEST_F(BoxTest, ATripleClickSelectsTheLine) {
  box_->SetText("one two\r\nthree four");
  // Offset 12 is inside "three", in the second line. That line is the last and has no break, so
  // the selection ends with the text.
  const QPoint at = PointOf(12);
  QTest::mouseDClick(box_->viewport(), Qt::LeftButton, {}, at);
  // QTest has no triple click; a click at the same point straight after a double click stands for
  // the third.
  QTest::mouseClick(box_->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(Shown(), "one two\r\n[three four]");
}

TEST_F(BoxTest, TheMouseSelectsInAReadOnlyBoxToo) {
  box_->SetText("one two");
  box_->SetReadOnly(true);
  // Offset 1 is inside "one". The double click takes the word without the blank after it, as the
  // copied text shows.
  QTest::mouseDClick(box_->viewport(), Qt::LeftButton, {}, PointOf(1));
  Press({{Qt::Key_C, kCtrl}});
  EXPECT_EQ(QApplication::clipboard()->text(), "one");
}

// Rows are as wide as the box: a row ends after a blank when the next word
// does not fit, and a run without blanks is broken where the next character
// does not fit. What a row shows is what the font measures.
TEST_F(BoxTest, RowsWrapWithinTheBox) {
  QFont font = CardBoxFont();
  // Optional shaping is turned off for measuring, so that a row's width follows from the
  // characters in it and not from how neighbours are fitted together.
  font.setStyleStrategy(QFont::PreferNoShaping);
  const QFontMetricsF metrics(font);
  // The three texts cover a long run of equal letters, one wide letter among narrow ones, and
  // words between blanks.
  for (const std::string& text :
       {std::string(500, 'w'), std::string(100, 'i') + "W" + std::string(100, 'i'),
        std::string("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu")}) {
    box_->SetText(text);
    box_->SetSelStart(0);
    // The text may use the viewport's width less 8 pixels.
    const qreal room = box_->viewport()->width() - 8;
    QStringList rows;
    // Walks down a row at a time and stops when Down no longer moves the caret, which happens in
    // the last row. The -1 lets the first pass run with the caret at 0, and the last row is noted
    // once before the loop ends.
    for (int before = -1; box_->SelStart() != before;) {
      rows << RowOfCaret();
      before = box_->SelStart();
      Press({{Qt::Key_Down}});
    }
    // The rows put together must give the text again, so no character is lost or shown twice at a
    // wrap, blanks at a row's end included.
    const QString shown = rows.join(QString());
    EXPECT_EQ(shown, QString::fromLatin1(text));
    for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
      const QString& row = rows[i];
      // The blank at a row's end is left out of the measure: it may reach past the room without
      // pushing its word to the next row.
      EXPECT_LE(metrics.horizontalAdvance(row.trimmed()), room) << row.toStdString();
      // Picks what would have had to fit for the row to go on: the next row's first word if this
      // row ends in a blank, otherwise the next single character. With that added the row must be
      // too wide, which proves it was not broken early. The last row has no next one and is left
      // out.
      const QString next =
          row.endsWith(u' ') ? rows[i + 1].section(u' ', 0, 0) : rows[i + 1].left(1);
      EXPECT_GT(metrics.horizontalAdvance(row + next), room) << row.toStdString();
    }
  }
}

// Counts the pixels for which the given test of a colour holds.
int PixelsOf(const QImage& image, const std::function<bool(QColor)>& wanted) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += wanted(image.pixelColor(x, y)) ? 1 : 0;
  }
  return count;
}

// The box paints the text in its font colour on its background colour, the
// selection on the highlight, and the caret only where the user can type.
TEST_F(BoxTest, PaintsTextSelectionAndCaretInTheirColours) {
  window_.activateWindow();
  // Whether the box shows a caret depends on the keyboard focus, so the test stops here if the
  // window does not become active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  ASSERT_TRUE(box_->hasFocus());
  const QColor back(253, 237, 219);
  box_->SetFontColor(QColor(255, 0, 0));
  box_->SetBackgroundColor(back);
  QTest::keyClicks(box_, "WWWW");
  // Letters are smoothed at their edges, so a range of reds is accepted and not the exact font
  // colour.
  const auto reddish = [](QColor c) { return c.red() > 200 && c.green() < 90 && c.blue() < 90; };
  const QImage typed = box_->viewport()->grab().toImage();
  EXPECT_GT(PixelsOf(typed, reddish), 20);
  // Asks for more background pixels than 50 full rows of the image hold, so the colour must fill
  // the box and not just surround the letters.
  EXPECT_GT(PixelsOf(typed, [&](QColor c) { return c == back; }), typed.width() * 50);
  const QPoint caret = box_->CursorRect().center();
  // After typing, the caret stands past the last "W", so red at its centre comes from the caret.
  EXPECT_TRUE(reddish(typed.pixelColor(caret)));

  Press({{Qt::Key_Home, kShift}});
  const QColor highlight = box_->palette().color(QPalette::Highlight);
  // Platforms may draw a selection in the active or the inactive highlight colour, and either is
  // accepted.
  const QColor inactive = box_->palette().color(QPalette::Inactive, QPalette::Highlight);
  const QImage selected = box_->viewport()->grab().toImage();
  EXPECT_GT(PixelsOf(selected, [&](QColor c) { return c == highlight || c == inactive; }), 100);

  box_->SetReadOnly(true);
  // Puts the position back at the end of "WWWW", where the caret was seen before. Being read-only,
  // the box must show plain background there.
  box_->SetSelStart(4);
  const QImage read_only = box_->viewport()->grab().toImage();
  EXPECT_EQ(read_only.pixelColor(box_->CursorRect().center() + QPoint(0, 4)), back);
}

TEST_F(BoxTest, TheCaretStaysInViewAsItMoves) {
  std::string text;
  // Forty words with blanks wrap into more rows than the view holds, so the caret can't reach the
  // end without scrolling.
  for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
  box_->SetText(text);
  box_->SetSelStart(0);
  const QRect view = box_->viewport()->rect();
  Press({{Qt::Key_End, kCtrl}});
  EXPECT_GT(box_->verticalScrollBar()->value(), 0);
  EXPECT_TRUE(view.contains(box_->CursorRect()));
  // Typing moves the caret too: the added words wrap into new rows below, and the view has to
  // follow them.
  QTest::keyClicks(box_, " and more words typed at the end");
  EXPECT_TRUE(view.contains(box_->CursorRect()));
  Press({{Qt::Key_Home, kCtrl}});
  EXPECT_EQ(box_->verticalScrollBar()->value(), 0);
  EXPECT_TRUE(view.contains(box_->CursorRect()));
}

// A megabyte without a blank: every byte stays, and what is typed shows where it went.
TEST_F(BoxTest, AMegabyteWithoutBlanksIsEditedLikeAWord) {
  std::string text(1 << 20, 'm');
  box_->SetText(text);
  // The caret goes to the middle, offset 524288, so there is half a megabyte of unbroken text on
  // each side of the edit.
  box_->SetSelStart(1 << 19);
  QTest::keyClicks(box_, "Q");
  text.insert(1 << 19, "Q");
  EXPECT_EQ(box_->Text(), text);
  EXPECT_TRUE(RowOfCaret().contains(u'Q') ||
              box_->RowTextAt(box_->CursorRect().center() - QPoint(2, 0)).contains(u'Q'));
  // Backspace takes the "Q" out again, so the end is back at exactly 1 << 20.
  Press({{Qt::Key_Backspace}, {Qt::Key_End, kCtrl}});
  EXPECT_EQ(box_->SelStart(), 1 << 20);
  EXPECT_EQ(box_->verticalScrollBar()->value(), box_->verticalScrollBar()->maximum());
}

// The accent keys put the whole text back with one letter changed; the undo
// history keeps that letter, not another megabyte a step.
TEST_F(BoxTest, ChangingALetterOfAMegabyteKeepsALetterForUndo) {
  std::string text(1 << 20, 'e');
  box_->SetText(text);
  // Measured once the box already holds its text, so that the later difference is the growth from
  // the changes alone.
  const std::size_t before = LiveHeapBytes();
  for (int step = 0; step < 30; ++step) {
    // The last letter switches between the byte 0xE9 and "e", so each SetText differs from the one
    // before by one letter. Step 29 ends on "e".
    text.back() = step % 2 == 0 ? '\xE9' : 'e';
    box_->SetText(text);
  }
  // Thirty whole copies would need about thirty megabytes; all the steps together must stay under
  // one.
  EXPECT_LT(LiveHeapBytes(), before + (1 << 20));
  for (int step = 0; step < 30; ++step) Press({{Qt::Key_Z, kCtrl}});
  EXPECT_EQ(box_->Text(), std::string(1 << 20, 'e'));
}

TEST_F(BoxTest, DroppedTextGoesInWhereItIsDroppedOrIsRefused) {
  box_->SetText("one two");
  const QPoint at = PointOf(4);
  // The refused text comes first. It must leave the box as it was, so the same point still means
  // offset 4 for the second drop.
  for (const char16_t* dropped : {u"\u0101", u"new\n"}) {
    QMimeData data;
    data.setText(QString::fromUtf16(dropped));
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    // Qt delivers drops only during a drag of its own: the events go where Qt
    // would send them, the box's viewport, the drag's entry first.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(box_->viewport(), &enter);
    QApplication::sendEvent(box_->viewport(), &drop);
    // True for "new\n" and false for the other text, so one line checks both the accepted drop and
    // the refused one.
    EXPECT_EQ(drop.isAccepted(), dropped[0] == u'n');
  }
  // The dropped "\n" is stored as "\r\n", and what was dropped stays selected.
  EXPECT_EQ(Shown(), "one [new\r\n]two");
}

TEST_F(BoxTest, AnInputMethodReplacesWhatItComposedBefore) {
  QTest::keyClicks(box_, "ae");
  QInputMethodEvent composing(QStringLiteral("^"), {});
  QApplication::sendEvent(box_, &composing);
  // Text still being composed is not yet part of Text().
  EXPECT_EQ(box_->Text(), "ae");
  QInputMethodEvent committed;
  // The commit replaces one character starting one before the caret: the "e" at offset 1 goes and
  // the new letter takes its place, kept in the box as the single byte 0xEA.
  committed.setCommitString(QString::fromUtf16(u"\u00EA"), -1, 1);
  QApplication::sendEvent(box_, &committed);
  EXPECT_EQ(Shown(), "a\xEA|");
}

// Qt sends an empty event whenever the window loses the keyboard to another.
TEST_F(BoxTest, AnInputMethodThatCommitsNothingKeepsTheSelection) {
  QTest::keyClicks(box_, "dog");
  Press({{Qt::Key_A, Qt::ControlModifier}});
  ASSERT_EQ(Shown(), "[dog]");
  // The event has neither composed nor committed text. Handling it like typed text would replace
  // the selection with nothing and empty the box.
  QInputMethodEvent nothing;
  QApplication::sendEvent(box_, &nothing);
  EXPECT_EQ(Shown(), "[dog]");
}

// What Qt's own text box (QPlainTextEdit, the same size and font) does with
// the same text and the same keys and clicks, as it was seen to do: a
// triple click takes the line with its break, undo puts the caret after what
// came back and selects nothing, Page Down scrolls by the rows wholly in view
// and keeps the caret's height in the view, and scrolled, the top row stands
// at the top of the view without the margin above the first row.
struct BesideQt {
  const char* name;
  std::string text;
  int caret;
  int anchor;  // -1: no selection
  // Takes a BoxTest because the derived fixture is declared after this struct. The cases cast it
  // back to BesideQtsBoxTest, which holds because the one caller passes its own fixture.
  std::function<void(BoxTest&)> act;
  std::string shown;
  int top_row;  // -1: not looked at
};

void PrintTo(const BesideQt& c, std::ostream* os) { *os << c.name; }

// The cases' lambdas are not members of the fixture and can't reach the protected Press, so this
// class offers public ways in.
class BesideQtsBoxTest : public BoxTest, public ::testing::WithParamInterface<BesideQt> {
 public:
  void TripleClick(int position) {
    const QPoint at = PointOf(position);
    QTest::mouseDClick(box_->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(box_->viewport(), Qt::LeftButton, {}, at);
  }
  void Keys(std::initializer_list<Key> keys) { Press(keys); }
};

TEST_P(BesideQtsBoxTest, DoesWhatQtsBoxDoes) {
  const BesideQt& c = GetParam();
  box_->SetText(c.text);
  // With a selection the caret starts at the anchor and is then walked to its place, which gives
  // the selection its direction. Anchor 8 and caret 4 make four presses of Shift+Left.
  box_->SetSelStart(c.anchor >= 0 ? c.anchor : c.caret);
  // Counts one offset for each press, so the range must not cross a line break, where one press
  // moves by two. With anchor -1 the loop does not run.
  for (int at = c.anchor; c.anchor >= 0 && at != c.caret; at += at < c.caret ? 1 : -1) {
    Press({{at < c.caret ? Qt::Key_Right : Qt::Key_Left, kShift}});
  }
  c.act(*this);
  EXPECT_EQ(Shown(), c.shown);
  if (c.top_row >= 0) {
    EXPECT_EQ(box_->verticalScrollBar()->value(), c.top_row);
  }
}

std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i > 0 ? "\r\n" : "") + ("line " + std::to_string(i));
  return text;
}

// The caret's place in Lines(): the start of line `line`.
int LineStart(int line) {
  int at = 0;
  for (int i = 0; i < line; ++i) at += static_cast<int>(("line " + std::to_string(i)).size()) + 2;
  return at;
}

// What Shown() gives for a caret at the start of a line in Lines(40); cases using it must start
// from that same text.
std::string CaretAtLine(int line) {
  std::string text = Lines(40);
  return text.insert(static_cast<std::size_t>(LineStart(line)), "|");
}

const std::string kThreeLines = "one two\r\nthree four\r\nfive";
// The first line has 45 characters and its break fills 45 and 46, so the first 47 bytes are the
// line with its break. It is too long for one row of the box.
const std::string kWrapped = "alpha beta gamma delta epsilon zeta eta theta\r\nnext";
const Key kCut{Qt::Key_X, kCtrl};
const Key kUndo{Qt::Key_Z, kCtrl};

INSTANTIATE_TEST_SUITE_P(
    Cases, BesideQtsBoxTest,
    ::testing::Values(
        BesideQt{"TripleClickTakesTheLineWithItsBreak", kThreeLines, 11, -1,
                 [](BoxTest& t) { static_cast<BesideQtsBoxTest&>(t).TripleClick(11); },
                 "one two\r\n[three four\r\n]five", -1},
        BesideQt{"TripleClickOnTheLastLine", kThreeLines, 24, -1,
                 [](BoxTest& t) { static_cast<BesideQtsBoxTest&>(t).TripleClick(24); },
                 "one two\r\nthree four\r\n[five]", -1},
        BesideQt{"TripleClickOnAWrappedLineTakesAllItsRows", kWrapped, 35, -1,
                 [](BoxTest& t) { static_cast<BesideQtsBoxTest&>(t).TripleClick(35); },
                 "[" + kWrapped.substr(0, 47) + "]next", -1},
        BesideQt{"UndoAfterACut", "one two three", 8, 4,
                 [](BoxTest& t) {
                   // The cut takes "two " from 4 to 8, and the undo puts it back with the caret at
                   // 8.
                   static_cast<BesideQtsBoxTest&>(t).Keys({kCut, kUndo});
                 },
                 "one two |three", -1},
        BesideQt{"UndoAfterACutOfABackwardSelection", "one two three", 4, 8,
                 [](BoxTest& t) {
                   // The caret was at 4 before this cut, yet it ends at 8 as above: it goes after
                   // the restored text, not back to where it was.
                   static_cast<BesideQtsBoxTest&>(t).Keys({kCut, kUndo});
                 },
                 "one two |three", -1},
        BesideQt{"UndoAfterDeletingASelection", "one two three", 8, 4,
                 [](BoxTest& t) {
                   static_cast<BesideQtsBoxTest&>(t).Keys({{Qt::Key_Delete}, kUndo});
                 },
                 "one two |three", -1},
        BesideQt{"UndoAfterBackspaces", "one two three", 13, -1,
                 [](BoxTest& t) {
                   // Two Backspaces in a row are one step, so one undo brings back both letters.
                   static_cast<BesideQtsBoxTest&>(t).Keys(
                       {{Qt::Key_Backspace}, {Qt::Key_Backspace}, kUndo});
                 },
                 "one two three|", -1},
        BesideQt{"PageDownFromTheTop", Lines(40), 0, -1,
                 [](BoxTest& t) { static_cast<BesideQtsBoxTest&>(t).Keys({{Qt::Key_PageDown}}); },
                 CaretAtLine(7), 6},
        BesideQt{"PageDownTwice", Lines(40), 0, -1,
                 [](BoxTest& t) {
                   static_cast<BesideQtsBoxTest&>(t).Keys({{Qt::Key_PageDown}, {Qt::Key_PageDown}});
                 },
                 CaretAtLine(13), 12},
        BesideQt{"PageDownTwiceAndUpOnce", Lines(40), 0, -1,
                 [](BoxTest& t) {
                   static_cast<BesideQtsBoxTest&>(t).Keys(
                       {{Qt::Key_PageDown}, {Qt::Key_PageDown}, {Qt::Key_PageUp}});
                 },
                 CaretAtLine(6), 6}),
    [](const auto& info) { return std::string(info.param.name); });

// Scrolled, the top row stands at the top of the view; unscrolled, below the
// margin. Rows are 13 pixels high in the card font.
TEST_F(BoxTest, TheMarginAboveTheTextScrollsAwayWithTheFirstRow) {
  box_->SetText(Lines(40));
  box_->SetSelStart(LineStart(5));
  // Five rows of 13 pixels and the margin of 4 above the first row put the caret's top at 69.
  EXPECT_EQ(box_->CursorRect().top(), 5 * 13 + 4);
  // With the bar at 5 the caret's row is the top one, and the margin no longer counts: its top is
  // 0, not 4.
  box_->verticalScrollBar()->setValue(5);
  EXPECT_EQ(box_->CursorRect().top(), 0);
  EXPECT_EQ(box_->RowTextAt(QPoint(10, 1)), "line 5");
  box_->verticalScrollBar()->setValue(0);
  // Unscrolled, a point 1 pixel down lies in the margin above the text; it still counts as the
  // first row.
  EXPECT_EQ(box_->RowTextAt(QPoint(10, 1)), "line 0");
}

// Ctrl+K deletes to the end of the line where the desktop binds it (X11's
// desktops, as Qt's text boxes do there): the rest of a long line over all
// its rows, nothing at the line's end. Where it is not bound (the offscreen
// platform), it does nothing, as in Qt's box there.
TEST_F(BoxTest, DeleteToTheEndOfTheLineWhereTheDesktopBindsIt) {
  const std::string text = "one two\r\nthree four five six seven eight nine ten eleven twelve\r\nx";
  // Asks Qt for the platform's keys for this action, so the same test holds on desktops with and
  // without the binding.
  const bool bound = !QKeySequence::keyBindings(QKeySequence::DeleteEndOfLine).isEmpty();
  struct Case {
    int caret;
    std::string shown;
  };
  for (const Case& c :
       {Case{4, "one |\r\nthree four five six seven eight nine ten eleven twelve\r\nx"},
        Case{11, "one two\r\nth|\r\nx"},
        Case{7, "one two|\r\nthree four five six seven eight nine ten eleven twelve\r\nx"}}) {
    box_->SetText(text);
    box_->SetSelStart(c.caret);
    Press({{Qt::Key_K, kCtrl}});
    // insert changes the string it is called on, so a copy takes the caret mark.
    std::string unchanged = text;
    EXPECT_EQ(Shown(), bound ? c.shown : unchanged.insert(c.caret, "|")) << c.caret;
  }
}

// Screen readers read the text with "\n" for a line break, set the caret and
// change the text as typing and pasting would.
TEST_F(BoxTest, ScreenReadersReadAndEditTheText) {
  box_->setAccessibleName(QStringLiteral("Front"));
  // The box holds six bytes and the reader sees five characters: "\r\n" becomes one "\n", and the
  // lone "\r" is shown as the visible sign U+240D.
  box_->SetText("a\r\nb\rc");
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box_);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->role(), QAccessible::EditableText);
  EXPECT_EQ(face->text(QAccessible::Name), "Front");
  EXPECT_EQ(face->text(QAccessible::Value), QString::fromUtf16(u"a\nb\u240Dc"));
  EXPECT_TRUE(face->state().multiLine);
  QAccessibleTextInterface* text = face->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characterCount(), 5);
  EXPECT_EQ(text->text(1, 3), "\nb");
  // The reader's position 2 is after the break, which is offset 3 in the box. The offsets have to
  // be converted in both directions.
  text->setCursorPosition(2);
  EXPECT_EQ(box_->SelStart(), 3);
  EXPECT_EQ(text->cursorPosition(), 2);
  QAccessibleEditableTextInterface* editable = face->editableTextInterface();
  ASSERT_NE(editable, nullptr);
  // Position 5 is the end in the reader's count. The "\n" goes in as "\r\n", as it does when text
  // is dropped.
  editable->insertText(5, QString::fromUtf16(u"\u00E9\n"));
  // This letter is refused, as it is when dropped, so the text below shows just the first
  // insertion.
  editable->insertText(0, QString::fromUtf16(u"\u0101"));
  EXPECT_EQ(box_->Text(), "a\r\nb\rc\xE9\r\n");
  box_->SetReadOnly(true);
  EXPECT_TRUE(face->state().readOnly);
  // Editing through the accessibility interface must respect read-only as the keys do, so the text
  // stays the same.
  editable->deleteText(0, 1);
  EXPECT_EQ(box_->Text(), "a\r\nb\rc\xE9\r\n");
}

}  // namespace
}  // namespace mnemora::testing

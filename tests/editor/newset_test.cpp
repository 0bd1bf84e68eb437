// The editor window's controls and its card list commands.
#include <QLabel>
#include <QMenu>

#include "tests/editor/editor_fixture.h"

namespace mnemora::testing {
namespace {

// Drives the editor window with simulated clicks, keys and events, then compares the list's lines,
// its selection, the two text boxes and the modified mark with the expected state. Tests usually
// fill the list with PutLines, which leaves the set unmodified, so a mark found later comes from
// the command under test. SelectRow selects as the program does and copies nothing into the boxes,
// while ClickRow acts as the user and does copy; many tests put text into the boxes beforehand to
// tell the two apart. The same list commands are reached through buttons, shortcuts and menu
// items, and message boxes are read back from Scripted().
struct Place {
  const char* name;
  QRect place;
  // Compared only for buttons and labels; for the boxes, the list and the panel it stays empty and
  // is not looked at.
  QString text;
  QString hint;
};

TEST_F(EditorTest, ControlsStandWhereTheLayoutPutsThemWithTheirTextsAndHints) {
  EXPECT_EQ(form->size(), QSize(449, 309));
  EXPECT_EQ(form->windowTitle(), "FlashCardSet1");
  // Each rectangle is x, y, width, height within the control's parent. The four file buttons stand
  // in Panel1, so their (8, 4) and so on count from the panel's corner, not the window's.
  const Place places[] = {
      {"MemoFCFront", {16, 16, 169, 89}, {}, "Front of Flashcard"},
      {"MemoFCBack", {16, 112, 169, 89}, {}, "Back of FlashCard"},
      {"ButtonAdd", {16, 208, 75, 25}, "Add to Set", {}},
      {"FlashCardListBox", {192, 16, 249, 185}, {}, {}},
      {"ButtonDelete", {192, 208, 89, 19}, "Delete Card (s)", "Delete current flashcard"},
      {"ButtonUp", {305, 208, 65, 19}, "Move up", "Move flashcard up"},
      {"ButtonDown", {375, 208, 65, 19}, "Move down", {}},
      {"LblKeys",
       {16, 240, 297, 13},
       QStringLiteral("For special characters such as '\u00E1', type 'a' and press CTRL+UP"),
       {}},
      {"lbl1",
       {16, 256, 271, 13},
       "To insert a carriage return, hold Shift while pressing Enter.",
       {}},
      {"Panel1", {0, 278, 449, 31}, {}, {}},
      {"ButtonNew", {8, 4, 23, 22}, {}, "New Set (Ctrl+N)"},
      {"ButtonLoadSet", {32, 4, 23, 22}, {}, "Open Set (Ctrl+O)"},
      {"ButtonSaveSet", {56, 4, 23, 22}, {}, "Save Set... (Ctrl+S)"},
      {"btnSaveAs", {80, 4, 23, 22}, {}, "Save Set As... (Ctrl+Shift+S)"},
  };
  for (const Place& p : places) {
    const QWidget* control = Control(p.name);
    // Stops the test at a missing control, before the checks below dereference it.
    ASSERT_NE(control, nullptr);
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
      // Labels start at their place and are as wide as their text at least.
      EXPECT_EQ(label->pos(), p.place.topLeft()) << p.name;
      EXPECT_EQ(label->height(), p.place.height()) << p.name;
      // Only a lower bound, because the width of the text depends on the fonts of the machine.
      EXPECT_GE(label->width(), p.place.width()) << p.name;
      EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << p.name;
    } else {
      EXPECT_EQ(control->geometry(), p.place) << p.name;
    }
    // Empty hints are compared too, so a tooltip on a control that should have none fails.
    EXPECT_EQ(control->toolTip(), p.hint) << p.name;
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
      // The file buttons are expected to have no text, which leaves their picture and hint to
      // explain them.
      EXPECT_EQ(button->text(), p.text) << p.name;
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
      EXPECT_EQ(label->text(), p.text) << p.name;
      EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(63, 63, 63)) << p.name;
    }
  }
  EXPECT_EQ(Back()->palette().color(QPalette::Base), QColor(253, 237, 219));
  EXPECT_TRUE(Front()->Text().empty());
  EXPECT_TRUE(Back()->Text().empty());
  for (const CardTextBox* box : {Front(), Back()}) {
    // pixelSize() is -1 for a font sized in points, so this also requires that the size was set in
    // pixels and does not follow the screen's resolution.
    EXPECT_EQ(box->font().pixelSize(), 11);
    // This is the family asked for, not the one the system found, so the check holds without Arial
    // installed. value(0) gives an empty string for an empty list, where an index would be out of
    // range.
    EXPECT_EQ(box->font().families().value(0), "Arial");
  }
}

TEST_F(EditorTest, FileButtonsShowPicturesAndNeverTakeTheFocus) {
  for (const char* name : {"ButtonNew", "ButtonLoadSet", "ButtonSaveSet", "btnSaveAs"}) {
    const auto* button = Control<QToolButton>(name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parentWidget(), Control("Panel1")) << name;
    EXPECT_FALSE(button->icon().isNull()) << name;
    EXPECT_EQ(button->iconSize(), QSize(16, 16)) << name;
    // A click on a button without focus leaves the caret in the box the user is typing in.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << name;
  }
}

TEST_F(EditorTest, TabGoesThroughTheControlsInTheirOrder) {
  Front()->setFocus();
  QStringList order;
  // Seven controls take part, so the eighth name shows that Tab wraps round to the front box. The
  // file buttons do not appear, as they take no focus.
  for (int i = 0; i < 8; ++i) {
    order << QApplication::focusWidget()->objectName();
    // Each Tab goes to the control that has the focus now, so the walk follows the real chain and
    // not a list of expected names.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(order, QStringList({"MemoFCFront", "MemoFCBack", "ButtonAdd", "FlashCardListBox",
                                "ButtonDelete", "ButtonUp", "ButtonDown", "MemoFCFront"}));
}

TEST_F(EditorTest, AWiderWindowWidensTheListAndKeepsTheMoveButtonsAtItsRightEdge) {
  // The window grows by 100 in each direction from 449 x 309. The list gains the width (249 to
  // 349) but keeps its height, the move buttons shift right (305 to 405, 375 to 475), and the
  // panel gets wider and stays at the bottom (278 to 378). The delete button and the front box do
  // not move.
  form->resize(549, 409);
  EXPECT_EQ(List()->geometry(), QRect(192, 16, 349, 185));
  EXPECT_EQ(Control("ButtonUp")->geometry(), QRect(405, 208, 65, 19));
  EXPECT_EQ(Control("ButtonDown")->geometry(), QRect(475, 208, 65, 19));
  EXPECT_EQ(Control("Panel1")->geometry(), QRect(0, 378, 549, 31));
  EXPECT_EQ(Control("ButtonDelete")->geometry(), QRect(192, 208, 89, 19));
  EXPECT_EQ(Front()->geometry(), QRect(16, 16, 169, 89));
}

TEST_F(EditorTest, TheListHoldsOneSelectionAndRowsOfThirteenPixels) {
  PutLines({"a -=- b", "c\r\nd -=- e"});
  EXPECT_EQ(List()->selectionMode(), QAbstractItemView::SingleSelection);
  // Row 1 holds a card with a line break and must still be one row high.
  EXPECT_EQ(List()->visualRect(Model()->index(1, 0)).height(), 13);
  // The model shows the two characters \r\n as one arrow sign, for display only: the stored line
  // keeps its break, as other tests read it back through ListLines.
  EXPECT_EQ(Model()->data(Model()->index(1, 0)).toString(), QStringLiteral("c\u21B5d -=- e"));
}

TEST_F(EditorTest, ModifiedMarksTheCaptionOnceAndUnmarksIt) {
  EXPECT_FALSE(form->property("Modified").toBool());
  // Goes through Qt's property system by name. Qt would take an undeclared name as a new dynamic
  // property without complaint, so the caption and Modified() are checked as well.
  form->setProperty("Modified", true);
  // Setting the mark again must not append a second asterisk.
  form->setProperty("Modified", true);
  EXPECT_EQ(form->windowTitle(), "FlashCardSet1*");
  EXPECT_TRUE(form->Modified());
  form->setProperty("Modified", false);
  EXPECT_EQ(form->windowTitle(), "FlashCardSet1");
  form->setProperty("Modified", false);
  EXPECT_EQ(form->windowTitle(), "FlashCardSet1");
  // Only a mark that is there is taken away.
  form->SetModified(true);
  // The new caption has no asterisk although the set is still modified. Cutting off the last
  // character blindly would leave "verbs.qc".
  form->setWindowTitle("verbs.qcd");
  form->SetModified(false);
  EXPECT_EQ(form->windowTitle(), "verbs.qcd");
}

struct RefusedCase {
  const char* name;
  std::string front;
  std::string back;
};

// EditorTest is already a test fixture, so only the parameter interface is added; the
// parameterised fixtures below are built the same way.
class RefusedCardTest : public EditorTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedCardTest, SaysSoAddsNothingAndKeepsBothTexts) {
  const RefusedCase& c = GetParam();
  // The focus starts in the back box, so finding it in the front box at the end shows that it was
  // moved.
  Back()->setFocus();
  AddCard(c.front, c.back);
  // Exactly one message, even when both sides are empty; fatal because the first one is read next.
  ASSERT_EQ(Scripted().messages.size(), 1u);
  const MessageRequest& message = Scripted().messages[0];
  EXPECT_EQ(message.text, "Please enter text on both sides of the flashcard");
  EXPECT_EQ(message.title, "Mnemora");
  EXPECT_EQ(message.icon, QMessageBox::NoIcon);
  EXPECT_EQ(message.buttons, QMessageBox::Ok);
  EXPECT_EQ(Model()->Count(), 0);
  EXPECT_FALSE(form->Modified());
  EXPECT_TRUE(Front()->hasFocus());
  EXPECT_EQ(Front()->Text(), c.front);
  EXPECT_EQ(Back()->Text(), c.back);
}

// A side counts as empty when it holds nothing but spaces, line breaks or other control codes: \t,
// \x01 and \x1F all lie below the space, 0x20.
INSTANTIATE_TEST_SUITE_P(Sides, RefusedCardTest,
                         ::testing::Values(RefusedCase{"EmptyFront", "", "b"},
                                           RefusedCase{"BlankFront", "   ", "b"},
                                           RefusedCase{"EmptyBack", "a", ""},
                                           RefusedCase{"BlanksAndBreaksBack", "a", " \r\n \r\n"},
                                           RefusedCase{"ControlCodesFront", "\t\x01\x1F", "b"},
                                           RefusedCase{"BothEmpty", "", ""}),
                         [](const auto& info) { return info.param.name; });

TEST_F(EditorTest, AddsTheUntrimmedCardAtTheEndAndEmptiesTheBoxes) {
  PutLines({"first -=- line"});
  // Row 0 is selected so that the test can tell adding at the end from inserting at the selection,
  // and can see that adding leaves the selection alone.
  List()->SelectRow(0);
  AddCard(" a ", "b\r\n");
  // Blanks matter only to the check for emptiness and are stored as typed: " a " followed by the
  // separator " -=- " gives two spaces before the dash.
  EXPECT_EQ(ListLines(), (Lines{"first -=- line", " a  -=- b\r\n"}));
  EXPECT_TRUE(Front()->Text().empty());
  EXPECT_TRUE(Back()->Text().empty());
  EXPECT_TRUE(Front()->hasFocus());
  EXPECT_EQ(List()->SelectedRow(), 0);
  EXPECT_TRUE(form->Modified());
  EXPECT_EQ(form->windowTitle(), "FlashCardSet1*");
  AddCard("c", "d");
  EXPECT_EQ(form->windowTitle(), "FlashCardSet1*");
  EXPECT_EQ(ListLines().back(), "c -=- d");
  EXPECT_TRUE(Scripted().messages.empty());
}

TEST_F(EditorTest, AcceptsACardWhoseOnlyTextIsAnAccentedLetter) {
  // Both bytes lie above 0x7F and are negative where char is signed (\xE9 is -23), so a signed
  // comparison with the space would take the letter for a blank. \xA0, the no-break space, must be
  // kept in front of the x.
  AddCard("\xE9", "\xA0x");
  EXPECT_EQ(ListLines(), (Lines{"\xE9 -=- \xA0x"}));
}

// The list commands, from the buttons; -1 stands for no selection.
struct ListCommandCase {
  const char* name;
  // How many of the five prepared lines are loaded, from 0 to 5.
  int lines;
  int selected;
  const char* button;
  // The expected lines; when they equal the loaded ones, the command must also leave the set
  // unmodified.
  Lines after;
  int selected_after;
};

class ListCommandTest : public EditorTest, public ::testing::WithParamInterface<ListCommandCase> {};

TEST_P(ListCommandTest, ChangesTheListAndSelectsAsTheRuleSays) {
  const ListCommandCase& c = GetParam();
  const Lines five = {"a -=- 0", "b -=- 1", "c -=- 2", "d -=- 3", "e -=- 4"};
  // Takes the first c.lines entries; more than five would run past the end of the vector.
  PutLines(Lines(five.begin(), five.begin() + c.lines));
  List()->SelectRow(c.selected);
  Front()->SetText("typed front");
  Back()->SetText("typed back");
  Click(c.button);
  EXPECT_EQ(ListLines(), c.after);
  EXPECT_EQ(List()->SelectedRow(), c.selected_after);
  // Derived from the expected lines, not stated per case: moving the first line up or deleting
  // with nothing selected changes no line, so no asterisk may appear.
  const bool changed = c.after != Lines(five.begin(), five.begin() + c.lines);
  EXPECT_EQ(form->Modified(), changed);
  EXPECT_EQ(form->windowTitle(), changed ? "FlashCardSet1*" : "FlashCardSet1");
  // Selecting from the program copies nothing into the boxes.
  EXPECT_EQ(Front()->Text(), "typed front");
  EXPECT_EQ(Back()->Text(), "typed back");
}

// After a delete the selection keeps its row number, so it falls on the line that followed:
// deleting row 2 of five selects "d" at row 2. Deleting the last line steps back, from 4 to 3, and
// an emptied list has no selection. A moved line takes the selection along, and at either end, or
// with nothing selected, a move does nothing.
INSTANTIATE_TEST_SUITE_P(
    Commands, ListCommandTest,
    ::testing::Values(
        ListCommandCase{
            "DeleteMiddle", 5, 2, "ButtonDelete", {"a -=- 0", "b -=- 1", "d -=- 3", "e -=- 4"}, 2},
        ListCommandCase{
            "DeleteLast", 5, 4, "ButtonDelete", {"a -=- 0", "b -=- 1", "c -=- 2", "d -=- 3"}, 3},
        ListCommandCase{"DeleteFirst", 3, 0, "ButtonDelete", {"b -=- 1", "c -=- 2"}, 0},
        ListCommandCase{"DeleteOnly", 1, 0, "ButtonDelete", {}, -1},
        ListCommandCase{
            "DeleteNothingSelected", 3, -1, "ButtonDelete", {"a -=- 0", "b -=- 1", "c -=- 2"}, -1},
        ListCommandCase{"DeleteFromEmpty", 0, -1, "ButtonDelete", {}, -1},
        ListCommandCase{"UpMiddle",
                        5,
                        3,
                        "ButtonUp",
                        {"a -=- 0", "b -=- 1", "d -=- 3", "c -=- 2", "e -=- 4"},
                        2},
        ListCommandCase{"UpSecond", 3, 1, "ButtonUp", {"b -=- 1", "a -=- 0", "c -=- 2"}, 0},
        ListCommandCase{"UpFirst", 3, 0, "ButtonUp", {"a -=- 0", "b -=- 1", "c -=- 2"}, 0},
        ListCommandCase{
            "UpNothingSelected", 3, -1, "ButtonUp", {"a -=- 0", "b -=- 1", "c -=- 2"}, -1},
        ListCommandCase{"DownMiddle",
                        5,
                        1,
                        "ButtonDown",
                        {"a -=- 0", "c -=- 2", "b -=- 1", "d -=- 3", "e -=- 4"},
                        2},
        ListCommandCase{"DownNextToLast", 3, 1, "ButtonDown", {"a -=- 0", "c -=- 2", "b -=- 1"}, 2},
        ListCommandCase{"DownLast", 3, 2, "ButtonDown", {"a -=- 0", "b -=- 1", "c -=- 2"}, 2},
        ListCommandCase{
            "DownNothingSelected", 3, -1, "ButtonDown", {"a -=- 0", "b -=- 1", "c -=- 2"}, -1}),
    [](const auto& info) { return info.param.name; });

TEST_F(EditorTest, TheMenuShortcutsWorkWhileTheListHasTheFocus) {
  PutLines({"a -=- 0", "b -=- 1", "c -=- 2"});
  List()->SelectRow(1);
  List()->setFocus();
  QTest::keyClick(List(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(ListLines(), (Lines{"a -=- 0", "c -=- 2", "b -=- 1"}));
  QTest::keyClick(List(), Qt::Key_U, Qt::ControlModifier);
  // Ctrl+D took "b" from row 1 to 2, and the two Ctrl+U take it by way of 1 to 0. This works only
  // because the selection follows the moved line.
  QTest::keyClick(List(), Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(ListLines(), (Lines{"b -=- 1", "a -=- 0", "c -=- 2"}));
  EXPECT_EQ(List()->SelectedRow(), 0);
  // Deletes "b" at row 0, which leaves "a" selected in its place.
  QTest::keyClick(List(), Qt::Key_Delete);
  EXPECT_EQ(ListLines(), (Lines{"a -=- 0", "c -=- 2"}));
  EXPECT_EQ(List()->SelectedRow(), 0);
  EXPECT_TRUE(Front()->Text().empty()) << "the program's selections copy nothing";
}

TEST_F(EditorTest, DelInATextBoxEditsTheTextAndLeavesTheList) {
  PutLines({"a -=- 0"});
  List()->SelectRow(0);
  Front()->SetText("ab");
  Front()->setFocus();
  // With the caret before the "a", Del removes that letter. At the end of the text it would have
  // nothing to delete.
  Front()->SetSelStart(0);
  // Del is also the shortcut of the menu's Delete item, and a line is selected, so the list would
  // lose it if the shortcut reached beyond the list's own focus.
  QTest::keyClick(Front(), Qt::Key_Delete);
  EXPECT_EQ(Front()->Text(), "b");
  EXPECT_EQ(ListLines(), (Lines{"a -=- 0"}));
}

TEST_F(EditorTest, TheContextMenuHoldsItsFourItemsInOrder) {
  const auto* menu = Control<QMenu>("FlashCardPopup");
  ASSERT_NE(menu, nullptr);
  QStringList names, captions, keys;
  for (const QAction* action : menu->actions()) {
    names << action->objectName();
    captions << action->text();
    // toString() gives the portable form by default, so the expected names do not vary with
    // platform or language.
    keys << action->shortcut().toString();
  }
  // The separator is an action too and takes the third place in all three lists, with an empty
  // caption and shortcut.
  EXPECT_EQ(names, QStringList({"MoveUp1", "MoveDown1", "N1", "Delete1"}));
  EXPECT_EQ(captions, QStringList({"Move Up", "Move Down", "", "Delete"}));
  EXPECT_EQ(keys, QStringList({"Ctrl+U", "Ctrl+D", "", "Del"}));
  EXPECT_TRUE(Item("N1")->isSeparator());
}

// Reports whether Move Up, Move Down and Delete are enabled, in that order, as they stand after
// the menu was opened.
class PopupTest : public EditorTest {
 protected:
  // Opens the list's context menu as a right click would, and closes it again.
  std::vector<bool> OpenMenu() {
    auto* menu = Control<QMenu>("FlashCardPopup");
    // No mouse button is pressed. The point (5, 5) lies on the first row when there is one, and a
    // right click there would select it, which would spoil the cases without a selection.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            List()->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(List()->viewport(), &event);
    // The menu is expected to be still open when sendEvent returns, so it has to be shown without
    // waiting for a choice; a menu that blocks would hang the test here.
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    return {Item("MoveUp1")->isEnabled(), Item("MoveDown1")->isEnabled(),
            Item("Delete1")->isEnabled()};
  }
};

TEST_F(PopupTest, ItemsAreEnabledExactlyWhileALineIsSelected) {
  EXPECT_EQ(OpenMenu(), (std::vector<bool>{false, false, false}));
  PutLines({"a -=- 0", "b -=- 1"});
  // Lines alone are not enough: PutLines selects none, so the items stay disabled.
  EXPECT_EQ(OpenMenu(), (std::vector<bool>{false, false, false}));
  // The first and the last line included, where moving does nothing.
  List()->SelectRow(0);
  EXPECT_EQ(OpenMenu(), (std::vector<bool>{true, true, true}));
  List()->SelectRow(1);
  EXPECT_EQ(OpenMenu(), (std::vector<bool>{true, true, true}));
  // Going back to no selection shows that the items are also disabled again, not just enabled
  // once.
  List()->SelectRow(-1);
  EXPECT_EQ(OpenMenu(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(form->Modified());
}

// The items are triggered without opening the menu. "b" goes from row 1 to 2 and back, then is
// deleted, which leaves row 1 selected, now holding "c".
TEST_F(PopupTest, TheItemsRunTheListCommands) {
  PutLines({"a -=- 0", "b -=- 1", "c -=- 2"});
  List()->SelectRow(1);
  Item("MoveDown1")->trigger();
  EXPECT_EQ(ListLines(), (Lines{"a -=- 0", "c -=- 2", "b -=- 1"}));
  Item("MoveUp1")->trigger();
  EXPECT_EQ(ListLines(), (Lines{"a -=- 0", "b -=- 1", "c -=- 2"}));
  Item("Delete1")->trigger();
  EXPECT_EQ(ListLines(), (Lines{"a -=- 0", "c -=- 2"}));
  EXPECT_EQ(List()->SelectedRow(), 1);
}

struct ListClickCase {
  const char* line;
  const char* front;
  const char* back;
};

// GoogleTest finds this by argument lookup, so it must stand in the namespace of its type. The
// cases of this suite have no names, only numbers, and the printed line tells them apart.
void PrintTo(const ListClickCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class ListClickTest : public EditorTest, public ::testing::WithParamInterface<ListClickCase> {};

TEST_P(ListClickTest, ClickingALineCopiesItsSidesIntoTheBoxes) {
  const ListClickCase& c = GetParam();
  PutLines({"other -=- line", c.line});
  // Text that the click must replace, not add to.
  Front()->SetText("typed");
  ClickRow(1);
  EXPECT_EQ(List()->SelectedRow(), 1);
  EXPECT_EQ(Front()->Text(), c.front);
  EXPECT_EQ(Back()->Text(), c.back);
  // Copying a line into the boxes is not an edit of the set.
  EXPECT_FALSE(form->Modified());
  EXPECT_EQ(Model()->Count(), 2);
}

// The front ends at the first spaced separator " -=- ", or is the whole line without one. The
// expected backs fit a start four characters past the first "-=-", spaced or not: in "x-=-y -=- z"
// it stands at 1, so the back begins at 5. In "a-=-b" that is the end of the line, and in "Hello"
// a position of -1 for none gives 3, hence "lo".
INSTANTIATE_TEST_SUITE_P(Lines, ListClickTest,
                         ::testing::Values(ListClickCase{"cat -=- chat", "cat", "chat"},
                                           ListClickCase{"Hello", "Hello", "lo"},
                                           ListClickCase{"a-=-b", "a-=-b", ""},
                                           ListClickCase{"x-=-y -=- z", "x-=-y", " -=- z"},
                                           ListClickCase{" a  -=- b\r\n", " a ", "b\r\n"}));

TEST_F(EditorTest, ChoosingALineWithTheKeyboardCopiesItToo) {
  PutLines({"a -=- 0", "b -=- 1"});
  ClickRow(0);
  // Row 0 is the current line after the click, so Down chooses row 1. Such a choice counts as the
  // user's and copies, unlike SelectRow.
  QTest::keyClick(List(), Qt::Key_Down);
  EXPECT_EQ(List()->SelectedRow(), 1);
  EXPECT_EQ(Front()->Text(), "b");
  EXPECT_EQ(Back()->Text(), "1");
}

TEST_F(EditorTest, ClickingTheSelectedLineAgainCopiesItAgain) {
  PutLines({"a -=- 0"});
  ClickRow(0);
  Front()->SetText("edited");
  // The selection does not change here, so copying cannot depend on a change of selection alone.
  ClickRow(0);
  EXPECT_EQ(Front()->Text(), "a");
}

struct OtherButtonCase {
  const char* name;
  Qt::MouseButton button;
  int row;       // -1: below the last line
  int selected;  // the line selected after the press
};

void PrintTo(const OtherButtonCase& c, std::ostream* os) { *os << c.name; }

class OtherButtonTest : public EditorTest, public ::testing::WithParamInterface<OtherButtonCase> {};

// Only choosing a line copies it into the boxes. A right click selects the
// line it points at, so that the menu it opens acts on that line, and below
// the last line it changes nothing; a middle click does nothing. Neither takes
// the typed card away.
TEST_P(OtherButtonTest, PressesNoLineIntoTheBoxesAndTheMenuActsOnTheLinePointedAt) {
  const OtherButtonCase& c = GetParam();
  PutLines({"a -=- 0", "b -=- 1", "c -=- 2"});
  ClickRow(0);
  Front()->SetText("typed front");
  Back()->SetText("typed back");
  // As the window system delivers a click of the button: the press, the
  // context menu event that a right press raises, the release.
  const QPoint at = c.row >= 0 ? List()->visualRect(Model()->index(c.row, 0)).center()
                               : QPoint(20, 3 * CardListView::kLineHeight + 5);
  QTest::mousePress(List()->viewport(), c.button, {}, at);
  auto* menu = Control<QMenu>("FlashCardPopup");
  if (c.button == Qt::RightButton) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, List()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(List()->viewport(), &event);
    EXPECT_TRUE(menu->isVisible());
  }
  QTest::mouseRelease(List()->viewport(), c.button, {}, at);
  EXPECT_EQ(Front()->Text(), "typed front");
  EXPECT_EQ(Back()->Text(), "typed back");
  EXPECT_EQ(List()->SelectedRow(), c.selected);
  if (c.button == Qt::RightButton) {
    Item("Delete1")->trigger();
    // Triggering the action directly does not close the menu, so it is closed here.
    menu->hide();
    Lines left{"a -=- 0", "b -=- 1", "c -=- 2"};
    left.erase(left.begin() + c.selected);
    EXPECT_EQ(ListLines(), left);
    // Deleting selects a neighbouring line, and that selection must not copy into the boxes
    // either.
    EXPECT_EQ(Front()->Text(), "typed front");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, OtherButtonTest,
    ::testing::Values(OtherButtonCase{"RightOnAnotherLine", Qt::RightButton, 2, 2},
                      OtherButtonCase{"RightOnTheSelectedLine", Qt::RightButton, 0, 0},
                      OtherButtonCase{"RightBelowTheLastLine", Qt::RightButton, -1, 0},
                      OtherButtonCase{"MiddleOnAnotherLine", Qt::MiddleButton, 2, 0},
                      OtherButtonCase{"MiddleOnTheSelectedLine", Qt::MiddleButton, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// What the user may do to the selected line of a single-selection list; -1 for
// a press below the last line.
struct KeepSelectionCase {
  const char* name;
  // Used for clicks only; a key acts on the current line, which is row 1 in every case.
  int row;
  Qt::KeyboardModifiers modifiers;
  Qt::Key key;  // Qt::Key_unknown: a click on the row
};

void PrintTo(const KeepSelectionCase& c, std::ostream* os) { *os << c.name; }

class KeepSelectionTest : public EditorTest,
                          public ::testing::WithParamInterface<KeepSelectionCase> {};

// The list box holds one line selected once one is, until another is chosen:
// nothing the user does empties it, and Delete and the moves find their line.
TEST_P(KeepSelectionTest, TheUserCannotEmptyTheSelectionAndDeleteStillActs) {
  const KeepSelectionCase& c = GetParam();
  PutLines({"a -=- 0", "b -=- 1", "c -=- 2"});
  // A real click makes row 1 both the selected and the current line, which the key cases need.
  ClickRow(1);
  if (c.key != Qt::Key_unknown) {
    QTest::keyClick(List(), c.key, c.modifiers);
  } else {
    const QPoint below(20, 3 * CardListView::kLineHeight + 20);
    const QPoint at = c.row < 0 ? below : List()->visualRect(Model()->index(c.row, 0)).center();
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, c.modifiers, at);
  }
  EXPECT_EQ(List()->SelectedRow(), 1);
  // Delete must remove "b", so the selection is not only reported but also usable by the commands.
  QTest::keyClick(List(), Qt::Key_Delete);
  EXPECT_EQ(ListLines(), (Lines{"a -=- 0", "c -=- 2"}));
}

// In Qt's single selection mode a Ctrl+click on the selected line would normally deselect it, so
// the list has to prevent that. The presses below the last line, plain or with a modifier, must
// leave row 1 selected too.
INSTANTIATE_TEST_SUITE_P(
    Actions, KeepSelectionTest,
    ::testing::Values(
        KeepSelectionCase{"CtrlClickOnIt", 1, Qt::ControlModifier, Qt::Key_unknown},
        KeepSelectionCase{"CtrlSpaceOnIt", 1, Qt::ControlModifier, Qt::Key_Space},
        KeepSelectionCase{"SpaceOnIt", 1, Qt::NoModifier, Qt::Key_Space},
        KeepSelectionCase{"ClickBelowTheLastLine", -1, Qt::NoModifier, Qt::Key_unknown},
        KeepSelectionCase{"CtrlClickBelowTheLastLine", -1, Qt::ControlModifier, Qt::Key_unknown},
        KeepSelectionCase{"ShiftClickBelowTheLastLine", -1, Qt::ShiftModifier, Qt::Key_unknown}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mnemora::testing

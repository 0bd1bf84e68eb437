// A card text box at the edges of what it is given: any size, and input
// methods, which count places as Qt's own text box does.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include "cardbox/boxtext.h"
#include "cardbox/cardtextbox.h"
#include "platform/formfont.h"
#include "tests/support/qt_printers.h"

namespace mnemora::testing {
namespace {

// --- Sizes ---

struct Sized {
  const char* name;
  std::string text;
};

void PrintTo(const Sized& c, std::ostream* os) { *os << c.name; }

class BoxSizeTest : public ::testing::TestWithParam<Sized> {};

// The text as painted, without the scroll bar's own looks.
QImage Painted(CardTextBox& box) {
  QApplication::processEvents();
  return box.viewport()->grab().toImage();
}

// Narrower than its scroll bar and its margins, a box once had rows of no
// width: they needed no bar, and the room the hidden bar gave back needed one
// again, until the stack ran out. At every size it lays out, paints, and
// comes back to what a box made at the final size shows.
TEST_P(BoxSizeTest, LaysOutAndPaintsAtAnySize) {
  const std::string& text = GetParam().text;
  QWidget window;
  window.resize(400, 300);
  CardTextBox box(&window);
  box.setFont(CardBoxFont());
  box.setGeometry(0, 0, 375, 20);
  box.SetText(text);
  window.show();
  const QSize sizes[] = {{19, 10},  {0, 0},  {1, 1},   {8, 8},  {24, 20},  {25, 20},
                         {12, 200}, {40, 5}, {375, 0}, {0, 89}, {169, 89}, {19, 10}};
  for (const QSize& size : sizes) {
    box.resize(size);
    QApplication::processEvents();
    // A pixmap of no pixels is a null one.
    EXPECT_EQ(box.grab().size(), size.isEmpty() ? QSize(0, 0) : size);
    box.SetSelStart(static_cast<int>(text.size()));
    EXPECT_EQ(box.Text(), text);
  }
  box.resize(169, 89);
  box.SetSelStart(0);
  CardTextBox fresh(&window);
  fresh.setFont(CardBoxFont());
  fresh.setGeometry(0, 100, 169, 89);
  fresh.SetText(text);
  fresh.show();
  // The caret of the box the window gave the keys is not what is compared.
  box.clearFocus();
  EXPECT_TRUE(Painted(box) == Painted(fresh));
  EXPECT_EQ(box.verticalScrollBar()->isVisible(), fresh.verticalScrollBar()->isVisible());
  EXPECT_EQ(box.verticalScrollBar()->maximum(), fresh.verticalScrollBar()->maximum());
  EXPECT_EQ(box.verticalScrollBar()->value(), fresh.verticalScrollBar()->value());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BoxSizeTest,
    ::testing::Values(Sized{"Words", "hello world"}, Sized{"Empty", ""}, Sized{"OneLetter", "x"},
                      Sized{"Unbroken", std::string(300, 'w')},
                      Sized{"Lines", "one\r\ntwo\r\n\r\nthree four five six seven\r\n"},
                      Sized{"Blanks", std::string(200, ' ') + "end"}, Sized{"Tabs", "\ta\tb\t\tc"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Input methods, beside Qt's own box ---

// An input method's event: what it composes, what it commits, and what the
// commit replaces, in characters from the caret.
struct ImEvent {
  QString preedit;
  QString commit;
  int start = 0;
  int length = 0;
};

struct BesideQtIm {
  const char* name;
  std::string text;  // line breaks as CR LF only, as Qt's box has no lone ones
  int caret;         // places in characters, as both boxes count them
  int anchor;
  std::vector<ImEvent> events;
};

void PrintTo(const BesideQtIm& c, std::ostream* os) { *os << c.name; }

class InputMethodBesideQtTest : public ::testing::TestWithParam<BesideQtIm> {
 protected:
  InputMethodBesideQtTest() {
    window_.resize(600, 300);
    ours_ = new CardTextBox(&window_);
    ours_->setGeometry(0, 0, 169, 89);
    ours_->setFont(CardBoxFont());
    qts_ = new QPlainTextEdit(&window_);
    qts_->setGeometry(200, 0, 169, 89);
    qts_->setFont(CardBoxFont());
    window_.show();
  }

  void Select(const std::string& text, int anchor, int caret) {
    ours_->SetText(text);
    // Set as a screen reader sets it, in characters as Qt's box counts them.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(ours_);
    face->textInterface()->setSelection(0, anchor, caret);
    if (anchor == caret) face->textInterface()->setCursorPosition(caret);
    qts_->setPlainText(ReadableText(text));
    QTextCursor cursor = qts_->textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(caret, QTextCursor::KeepAnchor);
    qts_->setTextCursor(cursor);
  }

  // What both boxes tell an input method, as "query: ours | Qt's" where they differ.
  std::string Differences() const {
    static const std::pair<Qt::InputMethodQuery, const char*> kQueries[] = {
        {Qt::ImCursorPosition, "cursor"},       {Qt::ImAnchorPosition, "anchor"},
        {Qt::ImSurroundingText, "surrounding"}, {Qt::ImTextBeforeCursor, "before"},
        {Qt::ImTextAfterCursor, "after"},       {Qt::ImAbsolutePosition, "absolute"}};
    std::string differences;
    for (const auto& [query, name] : kQueries) {
      const QVariant ours = ours_->inputMethodQuery(query);
      const QVariant qts = qts_->inputMethodQuery(query);
      if (ours != qts) {
        differences += std::string(name) + ": " + ours.toString().toStdString() + " | " +
                       qts.toString().toStdString() + "\n";
      }
    }
    return differences;
  }

  QWidget window_;
  CardTextBox* ours_;
  QPlainTextEdit* qts_;
};

TEST_P(InputMethodBesideQtTest, CountsAndReplacesAsQtsBoxDoes) {
  const BesideQtIm& c = GetParam();
  Select(c.text, c.anchor, c.caret);
  EXPECT_EQ(Differences(), "") << "before any event";
  for (const ImEvent& e : c.events) {
    for (QWidget* box : {static_cast<QWidget*>(ours_), static_cast<QWidget*>(qts_)}) {
      QInputMethodEvent event(e.preedit, {});
      event.setCommitString(e.commit, e.start, e.length);
      QApplication::sendEvent(box, &event);
    }
    EXPECT_EQ(ReadableText(ours_->Text()), qts_->toPlainText());
    const QTextCursor cursor = qts_->textCursor();
    EXPECT_EQ(ours_->inputMethodQuery(Qt::ImAbsolutePosition).toInt(), cursor.position());
    EXPECT_EQ(ours_->HasSelection(), cursor.hasSelection());
    EXPECT_EQ(Differences(), "") << "after committing " << e.commit.toStdString();
  }
  // No half of a break is left behind as a mark.
  EXPECT_FALSE(ReadableText(ours_->Text()).contains(QChar(kLoneCrMark)));
  EXPECT_FALSE(ReadableText(ours_->Text()).contains(QChar(kLoneLfMark)));
}

std::string ManyLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text + "last";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputMethodBesideQtTest,
    ::testing::Values(
        BesideQtIm{"DeletesTheBreakBeforeTheCaretWhole", "ab\r\n", 3, 3, {{"", "", -1, 1}}},
        BesideQtIm{"CountsTheCaretInItsLine", "xy\r\nab\r\ncd", 6, 6, {}},
        BesideQtIm{"JoinsTwoLines", "xy\r\nab\r\ncd", 6, 6, {{"", "", -1, 1}}},
        BesideQtIm{"DeletesBackOverABreak", "xy\r\nab\r\ncd", 2, 2, {{"", "", -1, 2}}},
        BesideQtIm{"DeletesForwardOverABreak", "xy\r\nab\r\ncd", 5, 5, {{"", "", 0, 3}}},
        BesideQtIm{"ReplacesAcrossABreak", "xy\r\nab\r\ncd", 5, 5, {{"", "Z", -2, 4}}},
        BesideQtIm{"ComposesAnAccentOverTheLetterBefore",
                   "caf",
                   3,
                   3,
                   {{"^", "", 0, 0}, {"", QString::fromUtf16(u"\u00EA"), -1, 1}}},
        BesideQtIm{"CommitsOverASelectionAcrossABreak", "xy\r\nab\r\ncd", 4, 7, {{"", "Z", -1, 1}}},
        BesideQtIm{"CommitsOverABackwardSelection", "xy\r\nab\r\ncd", 7, 4, {{"", "Z", 0, 0}}},
        BesideQtIm{"AnEmptyEventKeepsTheSelection", "xy\r\nab\r\ncd", 4, 7, {{"", "", 0, 0}}},
        BesideQtIm{
            "AStartPastTheTextReplacesNothing", "xy\r\nab\r\ncd", 8, 8, {{"", "Z", -100, 3}}},
        BesideQtIm{"AnEndPastTheTextReplacesNothing", "xy\r\nab\r\ncd", 0, 0, {{"", "Z", 5, 100}}},
        BesideQtIm{"CommitsALineBreak", "ab", 1, 1, {{"", "\n", 0, 0}, {"", "", -1, 1}}},
        BesideQtIm{"ASelectionReachingIntoAnotherLine", ManyLines(20), 40, 12, {}},
        BesideQtIm{"ALongLine", std::string(3000, 'a'), 1500, 1500, {{"", "", -700, 1400}}},
        BesideQtIm{"LinesBeforeAndAfterUpToAThousandCharacters",
                   ManyLines(400),
                   2000,
                   2000,
                   {{"", "Z", -3, 6}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A card of one line of a megabyte is not copied out for every key: the input
// method sees a stretch around the caret, and places within that stretch.
TEST(InputMethodTest, SeesAStretchOfAVeryLongLineAroundTheCaret) {
  CardTextBox box;
  std::string text(1 << 20, 'a');
  text.replace(600000, 5, "\r\nxyz");
  box.SetText(text);
  box.SetSelStart(500000);
  const QString around = box.inputMethodQuery(Qt::ImSurroundingText).toString();
  const int cursor = box.inputMethodQuery(Qt::ImCursorPosition).toInt();
  EXPECT_LE(around.size(), 64 * 1024);
  EXPECT_GT(cursor, 0);
  EXPECT_EQ(around.left(cursor), QString(cursor, u'a'));
  EXPECT_EQ(box.inputMethodQuery(Qt::ImAbsolutePosition).toInt(), 500000);
  QInputMethodEvent event;
  event.setCommitString(QStringLiteral("Z"), -1, 1);
  QApplication::sendEvent(&box, &event);
  EXPECT_EQ(box.Text().substr(499998, 3), "aZa");
  EXPECT_EQ(box.Text().size(), text.size());
}

// --- The mouse held down while the text changes ---

// A double or triple click selects whole words or lines as the mouse moves on
// from them; keys that change the text meanwhile (the button still held) left
// those words' places behind, and the next move selected past the text's end.
TEST(MouseSelectionTest, ATextChangedUnderAHeldButtonIsSelectedWithinItself) {
  QWidget window;
  window.resize(300, 200);
  CardTextBox box(&window);
  box.setGeometry(16, 16, 169, 89);
  box.setFont(CardBoxFont());
  window.show();
  box.setFocus();
  box.SetText("alpha beta gamma delta epsilon");
  box.SetSelStart(26);
  const QPoint word = box.CursorRect().center();
  QWidget* viewport = box.viewport();
  QMouseEvent twice(QEvent::MouseButtonDblClick, word, viewport->mapToGlobal(word), Qt::LeftButton,
                    Qt::LeftButton, {});
  QApplication::sendEvent(viewport, &twice);
  ASSERT_EQ(box.SelectedText(), "epsilon");
  for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Delete}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::ShiftModifier);
    QApplication::sendEvent(&box, &press);
  }
  ASSERT_EQ(box.Text(), "epsilon");
  const QPoint left(2, word.y());
  QMouseEvent move(QEvent::MouseMove, left, viewport->mapToGlobal(left), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(viewport, &move);
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_Z, {}, QStringLiteral("Z"));
  QApplication::sendEvent(&box, &typed);
  // The press began in a text that is gone: the move selects nothing of it.
  EXPECT_EQ(box.Text(), "Zepsilon");
  EXPECT_EQ(box.SelStart(), 1);
}

}  // namespace
}  // namespace mnemora::testing

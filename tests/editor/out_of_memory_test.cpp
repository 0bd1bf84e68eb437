// The editor's commands when memory runs out on the way: the error box names
// the command, never "std::bad_alloc", and the window keeps what the user had
// (the list, both boxes, the unsaved mark, the clipboard). Blocks of a
// megabyte and more are refused while the command runs; the cards are a few
// megabytes long.
#include <QClipboard>
#include <functional>

#include "tests/editor/editor_fixture.h"
#include "tests/support/refused_allocations.h"

namespace mnemora::testing {
namespace {

constexpr std::size_t kRefusedFrom = std::size_t{1} << 20;
const std::string kLong = std::string(4 << 20, 'x') + "e";

class OutOfMemoryTest;

struct Refusal {
  const char* name;
  // What the user did before: the window as the command finds it.
  std::function<void(OutOfMemoryTest&)> before;
  std::function<void(OutOfMemoryTest&)> command;
  const char* message;
};

void PrintTo(const Refusal& refusal, std::ostream* os) { *os << refusal.name; }

// What the window shows and holds, and the clipboard.
struct Seen {
  Lines lines;
  std::string front;
  std::string back;
  QString caption;
  QString clipboard;
  bool operator==(const Seen&) const = default;
};

class OutOfMemoryTest : public EditorTest, public ::testing::WithParamInterface<Refusal> {
 public:
  using EditorTest::AddCard;
  using EditorTest::Back;
  using EditorTest::Click;
  using EditorTest::ClickRow;
  using EditorTest::Front;
  using EditorTest::PutLines;

 protected:
  Seen Now() const {
    return {ListLines(), Front()->Text(), Back()->Text(), form->windowTitle(),
            QApplication::clipboard()->text()};
  }
};

const Refusal kRefusals[] = {
    {"SelectingALongCard",
     [](OutOfMemoryTest& t) {
       t.PutLines({"short -=- card", "front -=- " + kLong});
       t.AddCard("a", "b");
       t.Front()->SetText("typed front");
       t.Back()->SetText("typed back");
     },
     [](OutOfMemoryTest& t) { t.ClickRow(1); }, "Not enough memory to show this card."},
    {"AddingALongCard",
     [](OutOfMemoryTest& t) {
       t.Front()->SetText("front");
       t.Back()->SetText(kLong);
     },
     [](OutOfMemoryTest& t) { t.Click("ButtonAdd"); }, "Not enough memory to add this card."},
    {"EnterAddingALongCard",
     [](OutOfMemoryTest& t) {
       t.Front()->SetText("front");
       t.Back()->SetText(kLong);
     },
     [](OutOfMemoryTest& t) { QTest::keyClick(t.Back(), Qt::Key_Return); },
     "Not enough memory to add this card."},
    {"AnAccentAtTheEndOfALongText",
     [](OutOfMemoryTest& t) {
       t.Back()->SetText(kLong.substr(0, kLong.size() - 1));
       t.Back()->SetSelStart(static_cast<int>(kLong.size()));
       QTest::keyClick(t.Back(), Qt::Key_E, {}, 'e');
     },
     [](OutOfMemoryTest& t) { QTest::keyClick(t.Back(), Qt::Key_Up, Qt::ControlModifier); },
     "Not enough memory to change this letter."},
    {"PastingALongText",
     [](OutOfMemoryTest& t) {
       t.Back()->SetText("typed back");
       QApplication::clipboard()->setText(QString::fromStdString(kLong));
     },
     [](OutOfMemoryTest& t) { QTest::keyClick(t.Back(), Qt::Key_V, Qt::ControlModifier); },
     "Not enough memory to paste this text."},
    {"CopyingALongText",
     [](OutOfMemoryTest& t) {
       QApplication::clipboard()->setText(QStringLiteral("copied before"));
       t.Back()->SetText(kLong);
       t.Back()->SelectAll();
     },
     [](OutOfMemoryTest& t) { QTest::keyClick(t.Back(), Qt::Key_C, Qt::ControlModifier); },
     "Not enough memory to copy this text."},
    {"UndoingALongChange",
     [](OutOfMemoryTest& t) {
       t.Back()->SetText("typed back");
       t.Back()->SetText(kLong);
     },
     [](OutOfMemoryTest& t) { QTest::keyClick(t.Back(), Qt::Key_Z, Qt::ControlModifier); },
     "Not enough memory to undo."},
};

TEST_P(OutOfMemoryTest, TheErrorBoxNamesTheCommandAndTheWindowKeepsWhatItHad) {
  const Refusal& refusal = GetParam();
  QApplication::clipboard()->clear();
  refusal.before(*this);
  Scripted().messages.clear();
  Back()->setFocus();
  const Seen before = Now();
  int refused = 0;
  {
    const RefusedAllocations refusing(kRefusedFrom);
    refusal.command(*this);
    refused = refusing.Refused();
  }
  EXPECT_GT(refused, 0);
  ASSERT_EQ(Scripted().messages.size(), 1u);
  EXPECT_EQ(Scripted().messages[0].icon, QMessageBox::Critical);
  EXPECT_EQ(Scripted().messages[0].text, refusal.message);
  EXPECT_TRUE(Now() == before);
}

// Once the deleted lines outnumber the live ones, the list copies the live ones
// aside to let go of the rest; without the memory for that copy the deleted
// ones stay a while longer, and the card is deleted all the same.
TEST_F(EditorTest, ADeleteWithoutTheMemoryToTidyTheListStillDeletes) {
  // 65,537 live lines and as many deleted: the next delete tips the balance,
  // and the list of the 65,536 lines left takes a megabyte.
  PutLines(Lines(131'073, "card -=- back"));
  PutLines({"last -=- card"});
  for (int i = 0; i < 65'537; ++i) Model()->Delete(Model()->Count() - 2);
  List()->SelectRow(Model()->Count() - 1);
  {
    const RefusedAllocations refusing(kRefusedFrom);
    Click("ButtonDelete");
    EXPECT_GT(refusing.Refused(), 0);
  }
  EXPECT_TRUE(Scripted().messages.empty());
  EXPECT_EQ(Model()->Count(), 65'536);
  EXPECT_EQ(Model()->Line(Model()->Count() - 1), "card -=- back");
  EXPECT_EQ(List()->SelectedRow(), Model()->Count() - 1);
  EXPECT_EQ(form->windowTitle(), "FlashCardSet1*");
}

INSTANTIATE_TEST_SUITE_P(Commands, OutOfMemoryTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mnemora::testing

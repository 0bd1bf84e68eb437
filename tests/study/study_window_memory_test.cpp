// The study window when memory runs out on a card too large for what is left:
// the error box names what was being done, never "std::bad_alloc", and the
// window stays as it was. Blocks of a megabyte and more are refused while the
// command runs; the card's back is a few megabytes long.
#include "tests/study/study_window_fixture.h"
#include "tests/support/refused_allocations.h"

namespace mnemora::testing {
namespace {

constexpr std::size_t kRefusedFrom = std::size_t{1} << 20;

class StudyOutOfMemoryTest : public StudyWindowTest {
 protected:
  void OpenLongCard() {
    Open(WriteSet({"front -=- " + std::string(4 << 20, 'x'), "short -=- card"}));
    Scripted().messages.clear();
  }

  // The one box the program showed.
  QString Shown() const {
    return Scripted().messages.size() == 1 ? Scripted().messages[0].text : QString();
  }
};

TEST_F(StudyOutOfMemoryTest, StartWithALongCardLeavesTheWindowReadyToStart) {
  OpenLongCard();
  {
    const RefusedAllocations refusing(kRefusedFrom);
    Click("ButtonStart");
    EXPECT_GT(refusing.Refused(), 0);
  }
  EXPECT_EQ(Shown(), "Not enough memory to start the session.");
  EXPECT_TRUE(Find("ButtonStart").isEnabled());
  EXPECT_TRUE(Find("GroupBoxOptions").isEnabled());
  EXPECT_EQ(Status(), "Set Loaded. Set Options then click Start Session");
  EXPECT_EQ(Caption("LabelCurrent"), "");
  for (const char* box : {"MemoFCFront", "MemoFCBack", "SmallFCFront", "SmallFCBack"}) {
    EXPECT_EQ(Box(box).Text(), "") << box;
  }
  EXPECT_TRUE(Box("MemoFCFront").ReadOnly());
}

TEST_F(StudyOutOfMemoryTest, AnAnswerToALongCardIsNotJudgedAndTheScoreStays) {
  OpenLongCard();
  Click("ButtonStart");
  const std::string prompt = Box("MemoFCBack").Text();
  ASSERT_EQ(prompt.size(), std::size_t{4} << 20);
  Type("MemoFCFront", QStringLiteral("front"));
  {
    const RefusedAllocations refusing(kRefusedFrom);
    Enter("MemoFCFront");
    EXPECT_GT(refusing.Refused(), 0);
  }
  EXPECT_EQ(Shown(), "Not enough memory to check this answer.");
  EXPECT_EQ(Count("RightEdit"), 0);
  EXPECT_EQ(Count("WrongEdit"), 0);
  EXPECT_EQ(Caption("LabelCurrent"), "1");
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(Box("SmallFCFront").Text(), "");
  EXPECT_EQ(Box("SmallFCBack").Text(), "");
  EXPECT_TRUE(Box("MemoFCBack").Text() == prompt);
  // The Enter judged nothing, so its key up leaves the answer as typed.
  EXPECT_EQ(Box("MemoFCFront").Text(), "front");
}

// The answer is judged and counted; the next card does not fit. The card
// still shown stays the one asked, and the next answer is judged against it.
TEST_F(StudyOutOfMemoryTest, ANextCardTooLongKeepsAskingTheCardShown) {
  Open(WriteSet({"card -=- short", "front -=- " + std::string(4 << 20, 'x')}));
  Click("ButtonStart");
  ASSERT_EQ(Box("MemoFCBack").Text(), "short");
  Type("MemoFCFront", QStringLiteral("card"));
  {
    const RefusedAllocations refusing(kRefusedFrom);
    Enter("MemoFCFront");
    EXPECT_GT(refusing.Refused(), 0);
  }
  EXPECT_EQ(Shown(), "Not enough memory to show the next card.");
  EXPECT_EQ(Count("RightEdit"), 1);
  EXPECT_EQ(Box("MemoFCBack").Text(), "short");
  EXPECT_EQ(Caption("LabelCurrent"), "1");
  EXPECT_EQ(Box("MemoFCFront").Text(), "");
  Type("MemoFCFront", QStringLiteral("card"));
  Enter("MemoFCFront");
  EXPECT_EQ(Count("RightEdit"), 2);
  EXPECT_EQ(Count("WrongEdit"), 0);
}

}  // namespace
}  // namespace mnemora::testing

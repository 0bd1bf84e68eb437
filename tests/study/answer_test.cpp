#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/study/study_fixture.h"

namespace mnemora::testing {
namespace {

using AnswerTest = StudyTest;

struct JudgeCase {
  const char* name;
  const char* card_line;
  bool show_front;  // answered in the back box
  // "\n" stands for Shift+Enter.
  const char* typed;
  bool right;
};

class JudgeTest : public StudyTest, public ::testing::WithParamInterface<JudgeCase> {};

TEST_P(JudgeTest, ComparesTheTrimmedAnswerWithTheTrimmedAnswerSide) {
  const JudgeCase& c = GetParam();
  Open({c.card_line, "next -=- card"});
  view.show_front = c.show_front;
  Start();
  for (const char* p = c.typed; *p != 0; ++p) {
    if (*p == '\n') {
      ShiftEnter(AnswerSide());
    } else {
      Stroke(AnswerSide(), *p);
    }
  }
  Enter(AnswerSide());
  EXPECT_EQ(view.status, c.right ? "Right!" : "Wrong");
  EXPECT_EQ(session.Fields().Attempts, 1);
  EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JudgeTest,
    ::testing::Values(JudgeCase{"BlanksAndLineBreakAroundAreTrimmed", "France -=- Paris", true,
                                "  Paris \n", true},
                      JudgeCase{"CaseCounts", "France -=- Paris", true, "paris", false},
                      JudgeCase{"TabsAreTrimmed", "France -=- Paris", true, "\tParis\t", true},
                      JudgeCase{"NoBreakBlankStays", "France -=- Paris\xA0", true, "Paris", false},
                      JudgeCase{"AccentsCount", "coffee -=- caf\xE9", true, "cafe", false},
                      JudgeCase{"AccentedAnswer", "coffee -=- caf\xE9", true, "caf\xE9", true},
                      JudgeCase{"EditorBlankAfterFront", "cat -=- Katze", false, "cat", true},
                      JudgeCase{"LineBreakInside", "a\r\nb -=- x", false, "a\nb", true},
                      JudgeCase{"BlankIsNotALineBreak", "a\r\nb -=- x", false, "a b", false},
                      JudgeCase{"EmptySideEmptyAnswer", "q -=- ", true, "", true},
                      JudgeCase{"BlankSideEmptyAnswer", "q -=-    ", true, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnswerTest, TheSmallBoxesShowTheCardWithTheWronglyAnsweredSideInRed) {
  Open({"France -=- Paris", "Italy -=- Rome"});
  view.show_front = true;
  Start();
  Answer("paris");
  EXPECT_EQ(view.small_front.Text(), "France ");
  EXPECT_EQ(view.small_back.Text(), "Paris");
  EXPECT_EQ(view.small_back_color, FontColor::Red);
  EXPECT_EQ(view.small_front_color, FontColor::Black);
  EXPECT_EQ(view.status, "Wrong");
  EXPECT_TRUE(session.Fields().RepeatCard);

  Answer("Paris");
  EXPECT_EQ(view.small_back_color, FontColor::Black);
  EXPECT_EQ(view.small_front_color, FontColor::Black);
  EXPECT_FALSE(session.Fields().RepeatCard);

  Open({"France -=- Paris"});
  view.show_front = false;
  Start();
  Answer("France");  // the front is "France " and the answer is trimmed
  Answer("Frankreich");
  EXPECT_EQ(view.small_front_color, FontColor::Red);
  EXPECT_EQ(view.small_back_color, FontColor::Black);
}

TEST_F(AnswerTest, CountersAfterRightWrongRight) {
  Open(NumberedCards(3));
  Start();
  AnswerRight();
  Answer("nonsense");
  AnswerRight();
  EXPECT_EQ(view.right, 2);
  EXPECT_EQ(view.wrong, 1);
  EXPECT_EQ(session.Fields().Attempts, 3);
  EXPECT_EQ(view.gauge, 66);
}

TEST(PercentRightTest, IsExactAndTruncated) {
  struct Case {
    int right;
    int attempts;
    int percent;
  };
  for (const Case& c :
       {Case{1, 3, 33}, Case{2, 3, 66}, Case{7, 10, 70}, Case{53, 100, 53}, Case{59, 100, 59},
        Case{100, 100, 100}, Case{0, 1, 0}, Case{2147483647, 2147483647, 100}}) {
    EXPECT_EQ(PercentRight(c.right, c.attempts), c.percent) << c.right << " of " << c.attempts;
  }
}

TEST_F(AnswerTest, TheGaugeShows53For53RightOf100) {
  Open({"a -=- b"});
  Start();
  for (int i = 0; i < 47; ++i) Answer("wrong");
  for (int i = 0; i < 53; ++i) Answer("a");
  EXPECT_EQ(view.right, 53);
  EXPECT_EQ(session.Fields().Attempts, 100);
  EXPECT_EQ(view.gauge, 53);
}

struct ShiftCase {
  const char* name;
  ShiftState shift;
  bool judged;
};

class EnterShiftTest : public StudyTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(EnterShiftTest, OnlyShiftKeepsEnterFromJudging) {
  Open(NumberedCards(2));
  Start();
  Type(Side::Front, "f0");
  VirtualKey key = kKeyReturn;
  session.MemoFCKeyDown(Side::Front, key, GetParam().shift);
  EXPECT_EQ(session.Fields().Attempts, GetParam().judged ? 1 : 0);
  EXPECT_EQ(view.right, GetParam().judged ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnterShiftTest,
    ::testing::Values(ShiftCase{"None", {}, true}, ShiftCase{"Ctrl", {.ctrl = true}, true},
                      ShiftCase{"Alt", {.alt = true}, true},
                      ShiftCase{"CtrlAlt", {.alt = true, .ctrl = true}, true},
                      ShiftCase{"Shift", {.shift = true}, false},
                      ShiftCase{"ShiftCtrl", {.shift = true, .ctrl = true}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnswerTest, EnterInTheReadOnlyPromptBoxJudgesNothingAndKeepsThePrompt) {
  Open(NumberedCards(2));
  Start();
  Enter(Side::Back);
  EXPECT_EQ(session.Fields().Attempts, 0);
  EXPECT_EQ(view.memo_back.Text(), "b0");
}

struct ReleaseCase {
  const char* name;
  ShiftState down;  // Shift as Enter went down
  ShiftState up;    // and as it came up
  bool judged;
};

void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class EnterReleaseTest : public StudyTest, public ::testing::WithParamInterface<ReleaseCase> {};

// The key up of Enter empties the answer box only when that Enter judged the
// answer: a Shift let go a moment before Enter leaves the line break typed.
TEST_P(EnterReleaseTest, OnlyTheEnterThatJudgedEmptiesTheBoxWhenReleased) {
  const ReleaseCase& c = GetParam();
  Open(NumberedCards(2));
  Start();
  Type(Side::Front, "abc");
  VirtualKey key = kKeyReturn;
  Handle([&] { session.MemoFCKeyDown(Side::Front, key, c.down); });
  char typed = '\r';
  Handle([&] { session.MemoFCFrontKeyPress(Side::Front, typed); });
  view.memo_front.Receive(typed);
  Handle([&] { session.MemoFCKeyUp(Side::Front, key, c.up); });
  EXPECT_EQ(session.Fields().Attempts, c.judged ? 1 : 0);
  EXPECT_EQ(view.memo_front.Text(), c.judged ? "" : "abc\r\n");
  Type(Side::Front, "d");
  EXPECT_EQ(view.memo_front.Text(), c.judged ? "d" : "abc\r\nd");
  EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnterReleaseTest,
    ::testing::Values(
        ReleaseCase{"Enter", {}, {}, true},
        ReleaseCase{"ShiftPressedBeforeTheRelease", {}, {.shift = true}, true},
        ReleaseCase{"ShiftEnter", {.shift = true}, {.shift = true}, false},
        ReleaseCase{"ShiftLetGoBeforeEnter", {.shift = true}, {}, false},
        ReleaseCase{"ShiftLetGoWithCtrl", {.shift = true, .ctrl = true}, {.ctrl = true}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A key up of Enter whose key down went elsewhere (the focus came with the key
// held) judged nothing here, so it empties nothing.
TEST_F(AnswerTest, AReleaseWithoutItsKeyDownEmptiesNothing) {
  Open(NumberedCards(2));
  Start();
  Type(Side::Front, "abc");
  VirtualKey key = kKeyReturn;
  session.MemoFCKeyUp(Side::Front, key, {});
  EXPECT_EQ(view.memo_front.Text(), "abc");
}

TEST_F(AnswerTest, EnterLeavesNoLineBreakAndShiftEnterRightAfterItIsDropped) {
  Open(NumberedCards(3));
  Start();
  Answer("f0");
  EXPECT_EQ(view.memo_front.Tag(), 0);
  EXPECT_EQ(view.memo_front.Text(), "");
  ShiftEnter(Side::Front);
  EXPECT_EQ(view.memo_front.Text(), "");
  Type(Side::Front, "x");
  ShiftEnter(Side::Front);
  EXPECT_EQ(view.memo_front.Text(), "x\r\n");
  EXPECT_EQ(view.memo_front.Tag(), '\r');
}

TEST_F(AnswerTest, TheTagHoldsTheLastTypedCharacterAsASignedByte) {
  Open(NumberedCards(1));
  Start();
  Type(Side::Front, "a");
  EXPECT_EQ(view.memo_front.Tag(), 'a');
  Type(Side::Front, "\xE9");
  EXPECT_EQ(view.memo_front.Tag(), -23);
  Type(Side::Back, "z");  // the read-only prompt box keeps its own last character
  EXPECT_EQ(view.memo_back.Tag(), 'z');
  EXPECT_EQ(view.memo_back.Text(), "b0");
}

TEST_F(AnswerTest, AfterAWrongAnswerTheNextTypedCharacterEmptiesTheSmallBoxes) {
  for (const auto& [side, c] :
       {std::pair{Side::Front, 'x'}, std::pair{Side::Back, 'x'}, std::pair{Side::Front, '\b'}}) {
    Open(NumberedCards(2));
    Start();
    Answer("nonsense");
    ASSERT_EQ(view.small_front.Text(), "f0 ");  // the Enter that judged keeps them
    Stroke(side, c);
    EXPECT_EQ(view.small_front.Text(), "");
    EXPECT_EQ(view.small_back.Text(), "");
  }
}

TEST_F(AnswerTest, AfterARightAnswerTheSmallBoxesKeepTheCardWhileTyping) {
  Open(NumberedCards(2));
  Start();
  AnswerRight();
  Type(Side::Front, "f1");
  EXPECT_EQ(view.small_front.Text(), "f0 ");
  EXPECT_EQ(view.small_back.Text(), "b0");
}

TEST_F(AnswerTest, TheAccentKeysRunFirstAndOnlyInAWritableBox) {
  struct Call {
    CardBox* box;
    VirtualKey key;
    ShiftState shift;
    std::string text;
  };
  std::vector<Call> calls;
  session.SetAccentKeyDown([&](CardBox& box, VirtualKey& key, ShiftState shift) {
    calls.push_back({&box, key, shift, box.Text()});
    if (key == kKeyUp) box.SetText("caf\xE9");
  });
  Open({"coffee -=- caf\xE9"});
  view.show_front = true;
  Start();
  Type(Side::Back, "cafe");
  VirtualKey up = kKeyUp;
  session.MemoFCKeyDown(Side::Back, up, ShiftState{.ctrl = true});
  Stroke(Side::Front, '\r');  // the read-only prompt box
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[4].box, &view.memo_back);
  EXPECT_EQ(calls[4].key, kKeyUp);
  EXPECT_EQ(calls[4].shift, ShiftState{.ctrl = true});
  EXPECT_EQ(calls[4].text, "cafe");
  Enter(Side::Back);
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[5].text, "caf\xE9");  // the hook ran before the answer was read
  EXPECT_EQ(view.status, "Right!");
}

}  // namespace
}  // namespace mnemora::testing

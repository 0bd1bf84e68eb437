#include <gtest/gtest.h>

#include <vector>

#include "tests/study/study_fixture.h"

namespace mnemora::testing {
namespace {

using SelectionTest = StudyTest;

TEST_F(SelectionTest, AsksTheCardsInOrderAndStartsOverAfterTheLast) {
  Open(NumberedCards(3));
  Start();
  std::vector<int> asked;
  std::vector<std::string> labels;
  std::vector<std::string> prompts;
  for (int answer = 0; answer < 6; ++answer) {
    asked.push_back(Asked());
    labels.push_back(view.label_current);
    prompts.push_back(view.memo_back.Text());
    AnswerRight();
  }
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "3", "1", "2", "3"}));
  EXPECT_EQ(prompts, (std::vector<std::string>{"b0", "b1", "b2", "b0", "b1", "b2"}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(SelectionTest, TheOptionDecidesWhichBigBoxHoldsThePrompt) {
  Open(NumberedCards(2));
  view.show_front = true;
  view.memo_back.SetText("left over");
  Start();
  EXPECT_TRUE(view.memo_front.ReadOnly());
  EXPECT_FALSE(view.memo_back.ReadOnly());
  EXPECT_EQ(view.memo_front.Text(), "f0 ");
  EXPECT_EQ(view.memo_back.Text(), "");
  EXPECT_FALSE(view.start_enabled);
  EXPECT_FALSE(view.options_enabled);
  EXPECT_TRUE(session.Fields().SessionActive);
  EXPECT_EQ(view.status, "");
}

TEST_F(SelectionTest, AWrongAnswerOnTheLastCardAsksItAgainAndNumbersIt) {
  Open(NumberedCards(3));
  Start();
  AnswerRight();
  AnswerRight();
  Answer("nonsense");
  EXPECT_EQ(Asked(), 2);
  EXPECT_EQ(view.memo_back.Text(), "b2");
  EXPECT_EQ(view.label_current, "3");  // the card asked, not the one chosen before the repeat
  AnswerRight();
  EXPECT_EQ(Asked(), 0);
  EXPECT_EQ(view.label_current, "1");
}

TEST_F(SelectionTest, AfterAWrongAnswerWithShuffleTheLabelNamesTheRepeatedCard) {
  Open(NumberedCards(50));
  view.shuffle = true;
  Start();
  for (int answer = 0; answer < 20; ++answer) {
    const int wrong = Asked();
    Answer("nonsense");
    EXPECT_EQ(Asked(), wrong);
    EXPECT_EQ(view.label_current, std::to_string(wrong + 1));
    AnswerRight();
  }
}

struct LearnCase {
  const char* name;
  std::vector<int> misses;  // before card 0 is answered right
  int asked_next;
};

class AutomaticLearningTest : public StudyTest, public ::testing::WithParamInterface<LearnCase> {};

TEST_P(AutomaticLearningTest, SkipsAheadToTheNextMissedCardWithoutWrapping) {
  const LearnCase& c = GetParam();
  Open(NumberedCards(static_cast<int>(c.misses.size())));
  for (int i = 0; i < static_cast<int>(c.misses.size()); ++i) Card(i).Misses = c.misses[i];
  view.automatic = true;
  Start();
  AnswerRight();
  EXPECT_EQ(Asked(), c.asked_next);
  EXPECT_EQ(view.label_current, std::to_string(c.asked_next + 1));
}

INSTANTIATE_TEST_SUITE_P(Cases, AutomaticLearningTest,
                         ::testing::Values(LearnCase{"MissedCardAhead", {0, 0, 0, 2, 0}, 3},
                                           LearnCase{"NothingMissed", {0, 0, 0, 0, 0}, 1},
                                           LearnCase{"OnlyCardsBehind", {3, 0, 0, 0, 0}, 1},
                                           LearnCase{"BelowZeroIsNotMissed", {0, 0, -4, 1, 0}, 3},
                                           LearnCase{"MissedChosenCardStays", {0, 1, 0, 2, 0}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionTest, AutomaticLearningStartsItsSearchAtCardZeroAfterThePass) {
  Open(NumberedCards(4));
  view.automatic = true;
  Start();
  for (int i = 0; i < 3; ++i) AnswerRight();
  Card(0).Misses = 0;
  Card(1).Misses = 1;
  AnswerRight();  // card 3; the step goes back to 0
  EXPECT_EQ(Asked(), 1);
}

TEST_F(SelectionTest, MissResetClearsOnlyTheChosenCardNotTheOnesTheSearchSkips) {
  Open(NumberedCards(5));
  for (int i = 0; i < 5; ++i) Card(i).Misses = std::vector<int>{0, -2, -2, 2, 0}[i];
  view.automatic = true;
  Start();
  AnswerRight();
  EXPECT_EQ(Asked(), 3);
  EXPECT_EQ(Card(1).Misses, 0);  // chosen by the step, reset before the search moved on
  EXPECT_EQ(Card(2).Misses, -2);
}

TEST_F(SelectionTest, ARightAnswerLowersTheMissesAndTheNextStartResetsThem) {
  Open(NumberedCards(2));
  Start();
  Answer("nonsense");
  EXPECT_EQ(Card(0).Misses, 1);
  AnswerRight();
  EXPECT_EQ(Card(0).Misses, 0);
  AnswerRight();
  EXPECT_EQ(Card(1).Misses, -1);  // asked card 0 next, so card 1 keeps its count
  EXPECT_EQ(Card(0).Misses, 0);

  Open({"one -=- card"});
  Start();
  AnswerRight();
  EXPECT_EQ(Card(0).Misses, 0);  // -1 after the answer, reset by the Start that asks it again
}

TEST_F(SelectionTest, MissResetHappensAtStartEvenWhenShuffleMovesOn) {
  Open(NumberedCards(10));
  Card(0).Misses = -2;
  view.shuffle = true;
  Start();
  EXPECT_EQ(Card(0).Misses, 0);
}

TEST_F(SelectionTest, ACardWithAnEmptyAnswerSideEndsThePass) {
  Open({"f0 -=- b0", "f1 -=- b1", "f2 -=- ", "f3 -=- b3", "f4 -=- b4"});
  view.show_front = true;
  Start();
  std::vector<int> asked;
  for (int answer = 0; answer < 6; ++answer) {
    asked.push_back(Asked());
    AnswerRight();
  }
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 0, 1, 0, 1}));
}

TEST_F(SelectionTest, AnAnswerSideOfBlanksIsNotEmptyAndIsAsked) {
  Open({"f0 -=- b0", "f1 -=-    ", "f2 -=- b2"});
  view.show_front = true;
  Start();
  AnswerRight();
  EXPECT_EQ(Asked(), 1);
  Answer("");
  EXPECT_EQ(view.status, "Right!");
  EXPECT_EQ(Asked(), 2);
}

TEST_F(SelectionTest, ShuffleReachesEveryPartOfALargeSetEvenly) {
  constexpr int kCards = 100000;
  constexpr int kAnswers = 20000;
  Open(NumberedCards(kCards));
  ASSERT_EQ(session.Fields().TotalCards, kCards);
  view.shuffle = true;
  Start();
  int above_short_range = 0;
  int upper_half = 0;
  int top_tenth = 0;
  for (int answer = 0; answer < kAnswers; ++answer) {
    AnswerRight();
    above_short_range += Asked() > 32767;
    upper_half += Asked() >= kCards / 2;
    top_tenth += Asked() >= kCards - kCards / 10;
  }
  EXPECT_TRUE(errors.empty());
  // Expected shares 67%, 50% and 10%; a pick limited to 0..32767 gives 0 for all.
  EXPECT_NEAR(above_short_range / double{kAnswers}, 0.67232, 0.02);
  EXPECT_NEAR(upper_half / double{kAnswers}, 0.5, 0.02);
  EXPECT_NEAR(top_tenth / double{kAnswers}, 0.1, 0.01);
}

TEST_F(SelectionTest, ShuffleOverOneCardAlwaysAsksIt) {
  Open({"only -=- card"});
  view.shuffle = true;
  Start();
  for (int answer = 0; answer < 5; ++answer) {
    EXPECT_EQ(Asked(), 0);
    AnswerRight();
  }
}

TEST_F(SelectionTest, EveryOpenSeedsThePicksFromTheSeedSource) {
  std::vector<std::uint32_t> seeds{7, 7, 8};
  std::size_t next_seed = 0;
  StudySession seeded(view, [&] { return seeds.at(next_seed++); });
  const std::string path = WriteSet(NumberedCards(1000));
  auto first_picks = [&] {
    seeded.ButtonLoadSetClick(path);
    std::vector<int> picks;
    for (int i = 0; i < 5; ++i) {
      seeded.ButtonStartClick(StartSender::Button);
      picks.push_back(seeded.Fields().CurrentIndex);
    }
    return picks;
  };
  view.shuffle = true;
  const std::vector<int> first = first_picks();
  EXPECT_EQ(first_picks(), first);
  EXPECT_NE(first_picks(), first);
  EXPECT_EQ(next_seed, 3u);
}

// The button's Start puts the focus where the answer is typed; the Start after
// each answer finds it there and leaves it.
TEST_F(SelectionTest, StartFromTheButtonFocusesTheAnswerBoxAndAnswersLeaveTheFocus) {
  for (const bool show_front : {true, false}) {
    view.focused.clear();
    Open(NumberedCards(3));
    view.show_front = show_front;
    Start();
    const std::vector<std::string> answer_box = {show_front ? "MemoFCBack" : "MemoFCFront"};
    EXPECT_EQ(view.focused, answer_box) << show_front;
    AnswerRight();
    Answer("nonsense");
    AnswerRight();
    EXPECT_EQ(view.focused, answer_box) << show_front;
    EXPECT_EQ(session.Fields().Attempts, 3);
  }
}

TEST_F(SelectionTest, StartWithoutCardsOnlyAsksForASet) {
  Start();
  EXPECT_EQ(view.messages, (std::vector<std::string>{"Please load a set"}));
  EXPECT_TRUE(view.focused.empty());
  EXPECT_FALSE(session.Fields().SessionActive);
  EXPECT_TRUE(view.memo_front.ReadOnly());
  EXPECT_TRUE(view.memo_back.ReadOnly());
  EXPECT_EQ(view.label_current, "");
}

TEST_F(SelectionTest, ClockSeedIsTheCalendarTimeInSeconds) {
  const auto before = static_cast<std::uint32_t>(std::time(nullptr));
  const std::uint32_t seed = StudySession::ClockSeed();
  EXPECT_GE(seed, before);
  EXPECT_LE(seed, before + 2);
}

}  // namespace
}  // namespace mnemora::testing

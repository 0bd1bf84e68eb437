#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/study/study_fixture.h"

namespace mnemora::testing {
namespace {

class OpenTest : public StudyTest {
 protected:
  void OpenPath(std::optional<std::string> path) {
    Handle([&] { session.ButtonLoadSetClick(path); });
  }

  // A session on three cards after a right and a wrong answer, asked in the back box.
  void RunSession() {
    OpenPath(WriteSet(NumberedCards(3), "first.qcd"));
    view.show_front = true;
    Start();
    AnswerRight();
    Answer("nonsense");
    ASSERT_TRUE(errors.empty());
  }

  // What Initialize must have done, whatever the file turned out to hold.
  void ExpectReset() {
    EXPECT_EQ(view.status, "Set Loaded. Set Options then click Start Session");
    EXPECT_EQ(view.right, 0);
    EXPECT_EQ(view.wrong, 0);
    EXPECT_EQ(view.gauge, 0);
    EXPECT_TRUE(view.start_enabled);
    EXPECT_TRUE(view.options_enabled);
    EXPECT_FALSE(session.Fields().SessionActive);
    EXPECT_EQ(session.Fields().Attempts, 0);
    EXPECT_EQ(session.Fields().CurrentIndex, 0);
    EXPECT_FALSE(session.Fields().RepeatCard);
    for (FakeCardBox* box :
         {&view.memo_front, &view.memo_back, &view.small_front, &view.small_back}) {
      EXPECT_EQ(box->Text(), "");
    }
  }

  // After an open that failed: what a new window shows, nothing to start and
  // nothing to answer.
  void ExpectNoSet() {
    EXPECT_EQ(view.caption, "Study Set");
    EXPECT_EQ(view.label_total, "");
    EXPECT_EQ(view.label_current, "");
    EXPECT_EQ(view.status, "");
    EXPECT_FALSE(view.start_enabled);
    EXPECT_FALSE(view.options_enabled);
    EXPECT_EQ(view.right, 0);
    EXPECT_EQ(view.wrong, 0);
    EXPECT_EQ(view.gauge, 0);
    for (FakeCardBox* box :
         {&view.memo_front, &view.memo_back, &view.small_front, &view.small_back}) {
      EXPECT_EQ(box->Text(), "");
    }
    ASSERT_NE(session.Fields().CardList, nullptr);
    EXPECT_EQ(session.Fields().CardList->Count(), 0);
    EXPECT_EQ(session.Fields().TotalCards, 0);
    EXPECT_FALSE(session.Fields().SessionActive);
    EXPECT_EQ(session.Fields().Attempts, 0);
    // The former answer box takes no answer, so none fails.
    EXPECT_TRUE(view.memo_front.ReadOnly());
    EXPECT_TRUE(view.memo_back.ReadOnly());
    const std::size_t shown = errors.size();
    Answer("x");
    EXPECT_EQ(errors.size(), shown);
    EXPECT_EQ(view.Memo(AnswerSide()).Text(), "");
  }

  // An empty set after a chosen file: no card can be started or answered.
  void ExpectNoCards() {
    ASSERT_NE(session.Fields().CardList, nullptr);
    EXPECT_EQ(session.Fields().CardList->Count(), 0);
    EXPECT_EQ(session.Fields().TotalCards, 0);
    Start();
    EXPECT_EQ(view.messages, (std::vector<std::string>{"Please load a set"}));
    EXPECT_TRUE(view.start_enabled);
    EXPECT_FALSE(session.Fields().SessionActive);
  }
};

TEST_F(OpenTest, AFreshWindowOpensASet) {
  OpenPath(WriteSet(NumberedCards(3), "french.qcd"));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(view.caption, "Studying french.qcd");
  EXPECT_EQ(view.label_total, "3");
  EXPECT_EQ(session.Fields().TotalCards, 3);
  EXPECT_EQ(session.Fields().MissThreshold, 1);
  ExpectReset();
  EXPECT_TRUE(view.memo_front.ReadOnly());  // both boxes wait for Start
  EXPECT_TRUE(view.memo_back.ReadOnly());
  EXPECT_EQ(view.label_current, "");
}

TEST_F(OpenTest, AnotherSetAfterASessionResetsTheSessionButKeepsWhatTheUserSet) {
  RunSession();
  const int last_index = session.Fields().LastIndex;
  OpenPath(WriteSet({"Italy -=- Rome", "Spain -=- Madrid"}, "second.qcd"));
  ExpectReset();
  EXPECT_EQ(view.caption, "Studying second.qcd");
  EXPECT_EQ(view.label_total, "2");
  EXPECT_EQ(view.label_current, "2");  // until the next Start
  EXPECT_EQ(session.Fields().LastIndex, last_index);
  EXPECT_TRUE(view.show_front);
  EXPECT_EQ(view.small_back_color, FontColor::Red);
  EXPECT_TRUE(view.memo_front.ReadOnly());
  EXPECT_FALSE(view.memo_back.ReadOnly());  // the former answer box

  // An answer there is judged against the first card and starts the session.
  Answer("Rome");
  EXPECT_EQ(view.status, "Right!");
  EXPECT_EQ(view.right, 1);
  EXPECT_TRUE(session.Fields().SessionActive);
  EXPECT_FALSE(view.start_enabled);
  EXPECT_EQ(view.memo_front.Text(), "Spain ");
  EXPECT_EQ(view.label_current, "2");
}

// The set of the session before is gone, and the window does not pretend to
// hold it: no "Studying first.qcd", no "3" cards, no "Set Loaded".
TEST_F(OpenTest, AFileThatCannotBeReadLeavesNoSetAndShowsNone) {
  RunSession();
  const std::string missing = dir.File("missing.qcd");
  OpenPath(missing);
  EXPECT_EQ(errors, (std::vector<std::string>{"Cannot open file " + missing}));
  ExpectNoSet();
}

TEST_F(OpenTest, AFileThatFailsToDecodeLeavesNoSetNotHalfOfIt) {
  RunSession();
  const std::string path = dir.File("broken.qcd");
  WriteBytes(path, "a+-%3D-+b\r\nbad%zz\r\nc+-%3D-+d\r\n");
  OpenPath(path);
  EXPECT_EQ(errors,
            (std::vector<std::string>{"Invalid URL encoded character (%zz) at position 4.\nIn " +
                                      path + ", line 2"}));
  ExpectNoSet();
}

// Then a set that opens is there to study as in any window.
TEST_F(OpenTest, AfterAFailedOpenTheNextSetOpensAsInANewWindow) {
  RunSession();
  OpenPath(dir.File("missing.qcd"));
  OpenPath(WriteSet(NumberedCards(2), "second.qcd"));
  EXPECT_EQ(errors.size(), 1u);
  ExpectReset();
  EXPECT_EQ(view.caption, "Studying second.qcd");
  EXPECT_EQ(view.label_total, "2");
  Start();
  AnswerRight();
  EXPECT_EQ(view.status, "Right!");
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(OpenTest, AnEmptyFileGivesAnEmptySet) {
  OpenPath(WriteSet({}, "empty.qcd"));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(view.caption, "Studying empty.qcd");
  EXPECT_EQ(view.label_total, "0");
  ExpectNoCards();
}

TEST_F(OpenTest, EnterInTheFormerAnswerBoxOfAnEmptySetFailsWithTheIndexError) {
  RunSession();
  OpenPath(WriteSet({}, "empty.qcd"));
  Answer("x");
  Answer("y");
  EXPECT_EQ(errors, (std::vector<std::string>{"List index out of bounds (0)",
                                              "List index out of bounds (0)"}));
  EXPECT_EQ(view.memo_back.Text(), "");  // key up still empties it
  EXPECT_EQ(view.memo_back.Tag(), 0);
  EXPECT_EQ(session.Fields().Attempts, 0);
  EXPECT_EQ(view.status, "Set Loaded. Set Options then click Start Session");
}

TEST_F(OpenTest, CancellingTheDialogMidSessionChangesNothing) {
  RunSession();
  const LineList* set = session.Fields().CardList.get();
  const std::string prompt = view.memo_front.Text();
  OpenPath(std::nullopt);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(session.Fields().CardList.get(), set);
  EXPECT_EQ(session.Fields().TotalCards, 3);
  EXPECT_TRUE(session.Fields().SessionActive);
  EXPECT_TRUE(session.Fields().RepeatCard);
  EXPECT_EQ(view.caption, "Studying first.qcd");
  EXPECT_EQ(view.memo_front.Text(), prompt);
  EXPECT_EQ(view.right, 1);
  EXPECT_EQ(view.wrong, 1);
  EXPECT_EQ(view.status, "Wrong");

  // The session goes on with the repeated card.
  AnswerRight();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(view.right, 2);
  EXPECT_EQ(session.Fields().Attempts, 3);
}

TEST_F(OpenTest, CancellingTheDialogInAFreshWindowChangesNothing) {
  OpenPath(std::nullopt);
  EXPECT_EQ(session.Fields().CardList, nullptr);
  EXPECT_EQ(view.caption, "Study Set");
  EXPECT_EQ(view.status, "");
  EXPECT_FALSE(view.start_enabled);
}

TEST_F(OpenTest, ClosingFreesTheSet) {
  RunSession();
  session.FormClose();
  EXPECT_EQ(session.Fields().CardList, nullptr);
}

struct CloseCase {
  const char* name;
  bool started;
  CloseAnswer answer;
  bool asked;
  bool may_close;
};

class CloseQueryTest : public StudyTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseQueryTest, AsksOnlyDuringASessionAndOnlyNoOrNothingCloses) {
  const CloseCase& c = GetParam();
  Open(NumberedCards(2));
  if (c.started) Start();
  std::vector<std::string> asked;
  const bool may_close = session.FormCloseQuery([&](std::string_view text) {
    asked.emplace_back(text);
    return c.answer;
  });
  EXPECT_EQ(may_close, c.may_close);
  if (c.asked) {
    EXPECT_EQ(
        asked,
        (std::vector<std::string>{"Studying set.qcd\n\nDo you want to continue this session?"}));
  } else {
    EXPECT_TRUE(asked.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloseQueryTest,
    ::testing::Values(CloseCase{"NotStarted", false, CloseAnswer::Yes, false, true},
                      CloseCase{"Yes", true, CloseAnswer::Yes, true, false},
                      CloseCase{"Cancel", true, CloseAnswer::Cancel, true, false},
                      CloseCase{"No", true, CloseAnswer::No, true, true},
                      CloseCase{"NoButton", true, CloseAnswer::None, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenTest, AfterOpeningAnotherSetClosingAsksAgainOnlyOnceStarted) {
  auto asks = [&] {
    bool asked = false;
    session.FormCloseQuery([&](std::string_view) {
      asked = true;
      return CloseAnswer::Cancel;
    });
    return asked;
  };
  EXPECT_FALSE(asks());
  RunSession();
  EXPECT_TRUE(asks());
  OpenPath(WriteSet(NumberedCards(2), "second.qcd"));
  EXPECT_FALSE(asks());
  Start();
  EXPECT_TRUE(asks());
}

}  // namespace
}  // namespace mnemora::testing

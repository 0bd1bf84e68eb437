#include "cards/flashcard.h"

#include <gtest/gtest.h>

#include "cards/errors.h"

namespace mnemora {
namespace {

struct SplitCase {
  std::string line;
  std::string front;
  std::string back;
};

class ParseCardLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ParseCardLineTest, SplitsAtFirstMarkAndDropsTheByteAfterIt) {
  const FlashCard card = ParseCardLine(GetParam().line);
  EXPECT_EQ(card.Front, GetParam().front);
  EXPECT_EQ(card.Back, GetParam().back);
  EXPECT_EQ(card.Misses, 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, ParseCardLineTest,
                         ::testing::Values(SplitCase{"a -=- b", "a ", "b"},              //
                                           SplitCase{"a -=- b -=- c", "a ", "b -=- c"},  //
                                           SplitCase{"a -=- ", "a ", ""},                //
                                           SplitCase{"a -=-", "a ", ""},                 //
                                           SplitCase{"-=- b", "", "b"},                  //
                                           SplitCase{"a-=-bc", "a", "c"},                //
                                           SplitCase{"Hello", "Hello", "lo"},            //
                                           SplitCase{"abc", "abc", ""},                  //
                                           SplitCase{"abcd", "abcd", "d"},               //
                                           SplitCase{"", "", ""},                        //
                                           SplitCase{"a\r\nb -=- c", "a\r\nb ", "c"},    //
                                           SplitCase{"caf\xE9 -=- x", "caf\xE9 ", "x"}));

LineList ListOf(std::initializer_list<const char*> lines) {
  LineList list;
  for (const char* line : lines) list.Add(line);
  return list;
}

TEST(AttachCardsTest, BuildsOneRecordPerLineIncludingEmptyAndMarklessLines) {
  LineList list = ListOf({"a -=- b", "", "Hello"});
  EXPECT_EQ(AttachCards(list), 3);
  ASSERT_NE(CardAt(list, 1), nullptr);
  EXPECT_EQ(CardAt(list, 0)->Back, "b");
  EXPECT_EQ(CardAt(list, 1)->Front, "");
  EXPECT_EQ(CardAt(list, 2)->Back, "lo");
}

TEST(AttachCardsTest, SkipsLinesThatAlreadyCarryARecord) {
  LineList list = ListOf({"a -=- b", "c -=- d"});
  EXPECT_EQ(AttachCards(list), 2);
  FlashCard* first = CardAt(list, 0);
  first->Misses = 5;
  EXPECT_EQ(AttachCards(list), 0);
  EXPECT_EQ(CardAt(list, 0), first);
  EXPECT_EQ(CardAt(list, 0)->Misses, 5);

  list.Add("e -=- f");
  EXPECT_EQ(AttachCards(list), 1);
  EXPECT_EQ(CardAt(list, 2)->Front, "e ");
}

TEST(AttachCardsTest, EmptyListGivesZero) {
  LineList list;
  EXPECT_EQ(AttachCards(list), 0);
  EXPECT_EQ(FreeCards(list), 0);
}

TEST(FreeCardsTest, CountsOnlyLinesWithRecords) {
  LineList list = ListOf({"a -=- b", "c -=- d"});
  EXPECT_EQ(FreeCards(list), 0);
  AttachCards(list);
  list.Add("no record yet");
  EXPECT_EQ(FreeCards(list), 2);
  EXPECT_EQ(CardAt(list, 0), nullptr);
  EXPECT_EQ(FreeCards(list), 0);
}

TEST(CardAtTest, RecordKeepsItsLineThroughTextChangesAndMoves) {
  LineList list = ListOf({"a -=- b", "c -=- d"});
  AttachCards(list);
  FlashCard* second = CardAt(list, 1);
  list.SetText(1, "encoded");
  EXPECT_EQ(CardAt(list, 1), second);
  list.Move(1, 0);
  EXPECT_EQ(CardAt(list, 0), second);
}

TEST(CardAtTest, IndexOutsideTheListRaisesTheIndexError) {
  LineList list = ListOf({"a -=- b", "c -=- d"});
  AttachCards(list);
  for (int index : {-1, 2, 7}) {
    try {
      CardAt(list, index);
      ADD_FAILURE() << "no error for " << index;
    } catch (const IndexError& e) {
      EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
}

TEST(LineListTest, IndexedOperationsCheckTheirIndex) {
  LineList list = ListOf({"x"});
  EXPECT_THROW(list.Text(1), IndexError);
  EXPECT_THROW(list.SetText(-1, "y"), IndexError);
  EXPECT_THROW(list.Delete(1), IndexError);
  EXPECT_THROW(list.Move(0, 1), IndexError);
  EXPECT_THROW(list.Insert(2, "y"), IndexError);
  EXPECT_EQ(list.Text(0), "x");
}

}  // namespace
}  // namespace mnemora

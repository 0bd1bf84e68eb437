// How the line list keeps its texts and records: splitting a file as it
// arrives, texts that stay where they were stored, lines that move, and records
// made in bulk that each line still owns.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cards/errors.h"
#include "cards/fast/textarena.h"
#include "cards/flashcard.h"
#include "cards/linelist.h"
#include "cards/setcodec.h"
#include "cards/setfile.h"
#include "tests/support/temp_dir.h"

namespace mnemora {
namespace {

using testing::TempDir;
using testing::WriteBytes;

std::vector<std::string> Strings(const TextViews& views) { return {views.begin(), views.end()}; }

std::vector<std::string> Lines(const LineList& list) {
  return {list.Texts().begin(), list.Texts().end()};
}

TEST(LineSplitterTest, SplittingInStepsGivesTheLinesOfTheWholeText) {
  std::mt19937 random(41);
  std::vector<std::string> texts = {"a\r\nb", "a\r\n", "\r\n\r\n", "a\n\rb", "\r\r\n\n", "ab"};
  for (int i = 0; i < 40; ++i) {
    std::string text(static_cast<std::size_t>(random() % 150), 'x');
    for (char& c : text) c = "ab\r\n"[random() % 4];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    TextViews whole;
    codec::SplitLineViews(text, whole);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      TextViews stepped;
      codec::LineSplitter splitter(stepped);
      splitter.Split(text.data(), text.data() + cut);
      splitter.Split(text.data() + cut, text.data() + text.size());
      splitter.Finish(text.data() + text.size());
      ASSERT_EQ(Strings(stepped), Strings(whole)) << "cut at " << cut << " of " << text.size();
    }
  }
}

TEST(TextArenaTest, StoredTextsStayWhereTheyAreAsTheArenaGrows) {
  TextArena arena;
  std::mt19937 random(43);
  std::vector<std::string> texts;
  std::vector<std::string_view> stored;
  for (int i = 0; i < 20000; ++i) {
    texts.push_back(
        std::string(random() % (i % 1000 == 0 ? 100000 : 100), static_cast<char>('a' + i % 26)));
    stored.push_back(arena.Store(texts.back()));
  }
  // A text stored from the arena itself is copied whole.
  stored.push_back(arena.Store(stored[5]));
  texts.push_back(texts[5]);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(stored[i], texts[i]) << i;
    // Every text is followed by a line end, as a file's lines are.
    ASSERT_EQ(stored[i].data()[stored[i].size()], '\n');
  }
  // The blocks grow as the texts come, so there are few.
  EXPECT_LT(arena.BlockCount(), 40u);
}

// Moving a line to any place shifts the lines between by one; records go with
// their lines.
TEST(LineListTest, MoveTakesALineToAnyPlaceWithItsRecord) {
  const std::vector<std::string> start = {"a-=- 1", "b-=- 2", "c-=- 3", "d-=- 4", "e-=- 5"};
  for (int from = 0; from < 5; ++from) {
    for (int to = 0; to < 5; ++to) {
      LineList list;
      for (const std::string& line : start) list.Add(line);
      AttachCards(list);
      std::vector<FlashCard*> records;
      for (int i = 0; i < 5; ++i) records.push_back(CardAt(list, i));
      list.Move(from, to);

      std::vector<std::string> expected = start;
      std::vector<FlashCard*> expected_records = records;
      const auto move = [from, to](auto& v) {
        auto item = v[from];
        v.erase(v.begin() + from);
        v.insert(v.begin() + to, item);
      };
      move(expected);
      move(expected_records);
      EXPECT_EQ(Lines(list), expected) << from << " to " << to;
      for (int i = 0; i < 5; ++i) EXPECT_EQ(CardAt(list, i), expected_records[i]);
    }
  }
}

TEST(LineListTest, InsertAndDeleteKeepRecordsOnTheirLines) {
  LineList list;
  for (const char* line : {"a-=- 1", "b-=- 2", "c-=- 3"}) list.Add(line);
  AttachCards(list);
  list.Insert(0, "new");
  list.Delete(2);
  list.Insert(3, "end");
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"new", "a-=- 1", "c-=- 3", "end"}));
  EXPECT_EQ(CardAt(list, 0), nullptr);
  EXPECT_EQ(CardAt(list, 1)->Front, "a");
  EXPECT_EQ(CardAt(list, 3), nullptr);
  EXPECT_EQ(AttachCards(list), 2);
  EXPECT_EQ(FreeCards(list), 4);
}

TEST(LineListTest, ReplacedTextsLeaveOtherLinesAndRecordsAlone) {
  LineList list;
  for (int i = 0; i < 1000; ++i) list.Add("card " + std::to_string(i) + " -=- back");
  AttachCards(list);
  for (int round = 1; round <= 50; ++round) {
    for (int i = 0; i < list.Count(); i += 7) list.SetText(i, std::string(round, 'x'));
  }
  // A line's own text, or another's, may be the new one.
  list.SetText(1, list.Text(1));
  list.SetText(2, list.Text(3));
  for (int i = 0; i < list.Count(); ++i) {
    const std::string line = "card " + std::to_string(i == 2 ? 3 : i) + " -=- back";
    EXPECT_EQ(list.Text(i), i % 7 == 0 ? std::string(50, 'x') : line) << i;
    EXPECT_EQ(CardAt(list, i)->Front, "card " + std::to_string(i) + " ") << i;
  }
}

// Records are made when first asked for, but always from the line as it was
// when AttachCards ran, and only for the lines that were there.
TEST(AttachCardsTest, RecordsHoldTheLinesAsTheyWereWhenAttached) {
  LineList list;
  for (const char* line : {"a-=- 1", "b-=- 2", "c-=- 3"}) list.Add(line);
  EXPECT_EQ(AttachCards(list), 3);
  EXPECT_EQ(AttachCards(list), 0);
  list.SetText(1, "x-=- y");
  list.Add("d-=- 4");
  list.Insert(0, "new");
  EXPECT_EQ(CardAt(list, 0), nullptr);
  EXPECT_EQ(CardAt(list, 2)->Front, "b");
  EXPECT_EQ(CardAt(list, 2)->Back, "2");
  EXPECT_EQ(CardAt(list, 4), nullptr);
  EXPECT_EQ(FreeCards(list), 3);
  EXPECT_EQ(CardAt(list, 1), nullptr);
}

TEST(FreeCardsTest, CountsRecordsWhetherMadeOrOnlyAttached) {
  LineList list;
  for (const char* line : {"a-=- 1", "b-=- 2", "c-=- 3"}) list.Add(line);
  AttachCards(list);
  FlashCard* second = CardAt(list, 1);
  second->Misses = 2;
  EXPECT_EQ(CardAt(list, 1), second);
  EXPECT_EQ(CardAt(list, 1)->Misses, 2);
  EXPECT_EQ(FreeCards(list), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CardAt(list, i), nullptr);
  EXPECT_EQ(AttachCards(list), 3);
  EXPECT_EQ(CardAt(list, 2)->Front, "c");
}

// Whatever happens to the lines, a record reads the sides its line had when the
// record was attached, or goes with its line: no record views a text that is
// gone. The sides are longer than a short string keeps in itself, so a record
// that viewed freed memory is reported by the address sanitizer build.
struct RecordChange {
  const char* name;
  std::function<void(LineList&, const std::string& other_file)> change;
  std::vector<std::string> records;  // "front|back" of every line that has one
};

class RecordLifetimeTest : public ::testing::TestWithParam<RecordChange> {};

const std::string kSideA(40, 'a');
const std::string kSideB(40, 'b');
const std::string kSideC(40, 'c');

std::vector<std::string> Records(const LineList& list) {
  std::vector<std::string> sides;
  for (int i = 0; i < list.Count(); ++i) {
    if (const FlashCard* record = CardAt(list, i)) {
      sides.push_back(std::string(record->Front) + "|" + std::string(record->Back));
    }
  }
  return sides;
}

TEST_P(RecordLifetimeTest, RecordsReadTheirSidesOrGoWithTheirLines) {
  TempDir dir;
  const std::string other_file = dir.File("other.qcd");
  WriteBytes(other_file, "d+-%3D-+w\r\n");
  // Both records only promised and records already made.
  for (const bool made : {false, true}) {
    LineList list;
    // "+" decodes to a blank, so decoding changes every line.
    for (const std::string& side : {kSideA, kSideB, kSideC}) list.Add(side + "+-=-+" + side);
    AttachCards(list);
    if (made) Records(list);
    GetParam().change(list, other_file);
    EXPECT_EQ(Records(list), GetParam().records) << (made ? "made" : "promised");
  }
}

const std::string kRecordA = kSideA + "+|" + kSideA;
const std::string kRecordB = kSideB + "+|" + kSideB;
const std::string kRecordC = kSideC + "+|" + kSideC;

INSTANTIATE_TEST_SUITE_P(
    Changes, RecordLifetimeTest,
    ::testing::Values(
        RecordChange{"SetTextOfEveryLine",
                     [](LineList& list, const std::string&) {
                       for (int i = 0; i < list.Count(); ++i)
                         list.SetText(i, std::string(5000, 'x'));
                     },
                     {kRecordA, kRecordB, kRecordC}},
        RecordChange{"DeleteTheMiddle",
                     [](LineList& list, const std::string&) { list.Delete(1); },
                     {kRecordA, kRecordC}},
        RecordChange{"MoveFirstToLast",
                     [](LineList& list, const std::string&) { list.Move(0, 2); },
                     {kRecordB, kRecordC, kRecordA}},
        RecordChange{"AddAndInsertManyLines",
                     [](LineList& list, const std::string&) {
                       for (int i = 0; i < 20000; ++i) list.Add(std::string(60, 'n'));
                       list.Insert(0, "first");
                     },
                     {kRecordA, kRecordB, kRecordC}},
        RecordChange{"EncodeTheLines",
                     [](LineList& list, const std::string&) { EncodeSetLines(list); },
                     {kRecordA, kRecordB, kRecordC}},
        RecordChange{"DecodeTheLines",
                     [](LineList& list, const std::string&) { DecodeSetLines(list); },
                     {kRecordA, kRecordB, kRecordC}},
        RecordChange{"ClearAndAddAgain",
                     [](LineList& list, const std::string&) {
                       list.Clear();
                       list.Add("d -=- w");
                     },
                     {}},
        RecordChange{"LoadAnotherFile",
                     [](LineList& list, const std::string& other) { list.LoadFromFile(other); },
                     {}},
        RecordChange{"FreeTheCardsThenDecode",
                     [](LineList& list, const std::string&) {
                       FreeCards(list);
                       DecodeSetLines(list);
                     },
                     {}},
        RecordChange{"MoveTheListAwayAndBack",
                     [](LineList& list, const std::string&) {
                       LineList other(std::move(list));
                       list = LineList();
                       list = std::move(other);
                     },
                     {kRecordA, kRecordB, kRecordC}},
        RecordChange{"SetARecordOfATextThatGoes",
                     [](LineList& list, const std::string&) {
                       std::string front(50, 'f');
                       std::string back(50, 'g');
                       list.SetObject(1, std::make_unique<FlashCard>(front, back));
                     },
                     {kRecordA, std::string(50, 'f') + "|" + std::string(50, 'g'), kRecordC}}),
    [](const ::testing::TestParamInfo<RecordChange>& info) { return info.param.name; });

// AttachCards searches stored lines its own way; ParseCardLine says what each
// record must hold, with the mark anywhere, across vector widths and at the end.
TEST(AttachCardsTest, EveryRecordIsWhatParseCardLineMakes) {
  std::vector<std::string> lines;
  for (std::size_t size = 0; size <= 40; ++size) {
    // The whole mark, or only its start where the line ends.
    for (std::size_t at = 0; at < size; ++at) {
      std::string line(size, 'x');
      for (std::size_t i = 0; i < 3 && at + i < size; ++i) line[at + i] = kCardMark[i];
      lines.push_back(line);
    }
  }
  std::mt19937 random(47);
  for (int i = 0; i < 3000; ++i) {
    std::string line(random() % 70, ' ');
    for (char& c : line) c = "-=x"[random() % 3];
    lines.push_back(line);
  }
  LineList list;
  for (const std::string& line : lines) list.Add(line);
  ASSERT_EQ(AttachCards(list), static_cast<int>(lines.size()));
  // A move makes every promised record at once.
  list.Move(0, 0);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const FlashCard expected = ParseCardLine(lines[i]);
    const FlashCard* record = CardAt(list, static_cast<int>(i));
    ASSERT_EQ(record->Front, expected.Front) << lines[i];
    ASSERT_EQ(record->Back, expected.Back) << lines[i];
    ASSERT_EQ(record->Misses, 0);
  }
}

// Records come from shared blocks: they must come and go in any order and on
// any thread, each keeping its own fields.
TEST(FlashCardTest, RecordsComeAndGoInAnyOrderOnAnyThread) {
  const std::string text = "front -=- back";
  std::vector<std::unique_ptr<FlashCard>> records;
  for (int i = 0; i < 120000; ++i) {
    records.push_back(std::make_unique<FlashCard>(std::string_view(text).substr(0, i % 6), "back"));
    records.back()->Misses = i;
  }
  std::mt19937 random(53);
  std::shuffle(records.begin(), records.end(), random);
  std::vector<std::unique_ptr<FlashCard>> other_half(
      std::make_move_iterator(records.begin() + 60000), std::make_move_iterator(records.end()));
  records.resize(60000);
  std::thread([&] {
    for (auto& record : other_half) {
      EXPECT_EQ(record->Front, std::string_view(text).substr(0, record->Misses % 6));
      record.reset();
    }
  }).join();
  for (int i = 0; i < 1000; ++i) records.push_back(std::make_unique<FlashCard>("new", "card"));
  for (const auto& record : records) {
    if (record->Front == "new") continue;
    ASSERT_EQ(record->Front, std::string_view(text).substr(0, record->Misses % 6));
    ASSERT_EQ(record->Back, "back");
  }
}

// Files longer than one read, with line ends split between two reads.
TEST(LoadFromFileTest, ReadsALongFileWholeWhereverItsReadsEnd) {
  TempDir dir;
  std::string file;
  std::vector<std::string> expected;
  for (int i = 0; file.size() < (std::size_t{1} << 20); ++i) {
    expected.push_back("line+" + std::to_string(i) +
                       std::string(static_cast<std::size_t>(i % 97), 'x'));
    file += expected.back() + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
  }
  WriteBytes(dir.File("long.qcd"), file);
  LineList list;
  list.LoadFromFile(dir.File("long.qcd"));
  EXPECT_EQ(Lines(list), expected);
}

}  // namespace
}  // namespace mnemora

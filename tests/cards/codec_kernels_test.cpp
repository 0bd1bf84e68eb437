// The whole-list codec against the one-line functions, which say what every
// line must become: both kernels, runs of adjacent lines, and every way a
// malformed escape can stop a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <tuple>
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

using codec::Kernel;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::vector<Kernel> Kernels() { return {Kernel::Portable, codec::FastestKernel()}; }

std::string RandomBytes(std::mt19937& random, std::size_t size, int lowest = 1) {
  std::uniform_int_distribution<int> byte(lowest, 255);
  std::string text(size, ' ');
  for (char& c : text) c = static_cast<char>(byte(random));
  return text;
}

// An encoded line as a file may hold it: mostly the encoder's own form, with
// lowercase digits, bare blanks and bare accented bytes, which decode too.
std::string RandomEncodedLine(std::mt19937& random, std::size_t size) {
  std::string line = EncodeSetLine(RandomBytes(random, size));
  for (char& c : line) {
    const int roll = static_cast<int>(random() % 40);
    if (roll == 0 && c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (roll == 1 && c == '+') c = ' ';
    if (roll == 2 && c != '%' && c != '+' && !std::isxdigit(static_cast<unsigned char>(c)))
      c = '\xE9';
  }
  return line;
}

// Lines as a file's text holds them, each ended by one of the three line ends
// (a lone CR only where no empty line follows, which its LF would end).
std::string FileOf(const std::vector<std::string>& lines, std::mt19937& random) {
  static const char* const kEnds[] = {"\r\n", "\n", "\r"};
  std::string file;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool empty_next = i + 1 < lines.size() && lines[i + 1].empty();
    file += lines[i] + kEnds[random() % (empty_next ? 2 : 3)];
  }
  return file;
}

std::vector<std::string> Lines(const LineList& list) {
  return {list.Texts().begin(), list.Texts().end()};
}

LineList ListOf(const std::vector<std::string>& lines) {
  LineList list;
  for (const std::string& line : lines) list.Add(line);
  return list;
}

TEST(EncoderKernelTest, EveryKernelWritesWhatEncodeSetLineWrites) {
  std::mt19937 random(7);
  std::vector<std::string> texts;
  for (std::size_t size = 0; size <= 100; ++size) texts.push_back(RandomBytes(random, size));
  std::string all_bytes;
  for (int b = 1; b < 256; ++b) all_bytes += static_cast<char>(b);
  texts.push_back(all_bytes);
  // The text ends at its first zero byte, wherever in a vector it falls.
  for (std::size_t zero : {0, 1, 15, 31, 32, 33, 63, 64, 70}) {
    std::string text = RandomBytes(random, 80);
    text[zero] = '\0';
    texts.push_back(text);
  }
  TextArena arena;
  std::vector<std::string_view> stored;
  std::string expected;
  for (const std::string& text : texts) {
    stored.push_back(arena.Store(text));
    expected += EncodeSetLine(text) + "\r\n";
  }
  for (const Kernel kernel : Kernels()) {
    std::string out(codec::EncodedRoom(expected.size()), '\0');
    std::vector<std::string_view> placed(stored.size());
    out.resize(static_cast<std::size_t>(
        codec::EncodeLines(stored, "\r\n", out.data(), placed.data(), kernel) - out.data()));
    EXPECT_EQ(out, expected) << "kernel " << static_cast<int>(kernel);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      ASSERT_EQ(placed[i], EncodeSetLine(texts[i]))
          << "kernel " << static_cast<int>(kernel) << ", line " << i;
    }
  }
}

// Lines of a file's text, split where the text lies, as LoadFromFile keeps them.
struct ReadLines {
  SetFileText file;
  TextViews lines;
};

ReadLines Read(const std::string& text) {
  ReadLines read{SetFileText{PageBlock(text.size() + TextArena::kSlack), text.size()}, {}};
  std::copy(text.begin(), text.end(), read.file.block.data());
  read.file.block.data()[text.size()] = '\n';
  codec::SplitLineViews(read.file.Text(), read.lines);
  return read;
}

TEST(DecodeAdjacentTest, DecodesEveryLineAsDecodeSetLineDoesWhereverItMoves) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> encoded;
    const int count = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) encoded.push_back(RandomEncodedLine(random, random() % 90));
    for (const Kernel kernel : Kernels()) {
      ReadLines read = Read(FileOf(encoded, random));
      ASSERT_EQ(codec::AdjacentLines(read.lines, std::size_t{1} << 20), read.lines.size());
      codec::DecodeScratch scratch;
      ASSERT_TRUE(codec::DecodeAdjacent(read.lines, scratch, kernel));
      for (int i = 0; i < count; ++i) {
        ASSERT_EQ(read.lines[i], DecodeSetLine(encoded[i])) << "round " << round << ", line " << i;
        // Still followed by a line end, so the lines stay adjacent.
        const char after = read.lines[i].data()[read.lines[i].size()];
        ASSERT_TRUE(after == '\r' || after == '\n');
      }
      ASSERT_EQ(codec::AdjacentLines(read.lines, std::size_t{1} << 20), read.lines.size());
    }
  }
}

// A line whose every escape is sound, and the ways to spoil one at `at`.
TEST(DecodeAdjacentTest, AnEscapeThatIsNotPlainLeavesTheWholeRunAsItWas) {
  const std::vector<std::string> good = {"first+line+caf%E9", "%41%42%43+and+some+more+text+%3D",
                                         "third%0D%0Aline+-%3D-+back", "last+%FC%DF"};
  // Wherever they stand, these leave an escape without two hex digits, a "%%"
  // or an escape of a zero byte.
  const std::vector<std::string> spoilers = {"%zz", "%4g", "%%", "%+1", "%\xE9\x41", "%00"};
  // These do so at the end of a line only.
  const std::vector<std::string> endings = {"%", "%4"};
  std::mt19937 random(3);
  for (const Kernel kernel : Kernels()) {
    for (std::size_t line = 0; line < good.size(); ++line) {
      for (std::size_t at = 0; at <= good[line].size(); ++at) {
        for (const std::string& spoiler : at == good[line].size() ? endings : spoilers) {
          std::vector<std::string> lines = good;
          lines[line].insert(at, spoiler);
          const std::string text = FileOf(lines, random);
          ReadLines read = Read(text);
          codec::DecodeScratch scratch;
          ASSERT_FALSE(codec::DecodeAdjacent(read.lines, scratch, kernel))
              << lines[line] << " with kernel " << static_cast<int>(kernel);
          ASSERT_EQ(std::string(read.file.Text()), text);
          ASSERT_EQ(std::vector<std::string>(read.lines.begin(), read.lines.end()), lines);
        }
      }
    }
  }
}

// A line of several hundred kilobytes is decoded a piece at a time, its pieces
// ending wherever its escapes put them; a spoilt escape anywhere in it, even
// in its last piece, leaves all of it as read.
TEST(DecodeAdjacentTest, ALongLineDecodesAsDecodeSetLineDoesOrStaysAsItWas) {
  std::mt19937 random(5);
  const std::string body = RandomEncodedLine(random, 200'000);
  ASSERT_GT(body.size(), std::size_t{3} << 17);
  for (const Kernel kernel : Kernels()) {
    // Each shift moves the pieces' ends to other places among the escapes.
    for (const std::string shift : {"", "a", "ab", "%41", "%41b"}) {
      const std::string line = shift + body;
      ReadLines read = Read(line + "\r\nnext+line\r\n");
      codec::DecodeScratch scratch;
      ASSERT_TRUE(codec::DecodeAdjacent(std::span(read.lines).first(1), scratch, kernel));
      ASSERT_EQ(read.lines[0], DecodeSetLine(line)) << "shift " << shift.size();
      EXPECT_EQ(read.lines[0].data()[read.lines[0].size()], '\n');
      EXPECT_EQ(read.lines[1], "next+line");
      for (const std::string spoiler : {"%%", "%4g"}) {
        for (const std::size_t at : {std::size_t{0}, line.size() / 2, line.size() - 1}) {
          std::string spoilt = line;
          spoilt.insert(at, spoiler);
          const std::string text = spoilt + "\r\n";
          ReadLines kept = Read(text);
          ASSERT_FALSE(codec::DecodeAdjacent(kept.lines, scratch, kernel)) << at;
          ASSERT_EQ(std::string(kept.file.Text()), text);
        }
      }
    }
  }
}

TEST(AdjacentLinesTest, TakesLinesOneOrTwoLineEndsApartUpToTheSize) {
  ReadLines read = Read("ab\r\ncd\nef\rgh\r\n\r\nij");
  EXPECT_EQ(codec::AdjacentLines(read.lines, 100), 6u);
  EXPECT_EQ(codec::LinesWithin(read.lines, 100), 6u);
  // "cd" ends at byte 6: two lines fit in 6 bytes, and one always goes.
  EXPECT_EQ(codec::AdjacentLines(read.lines, 6), 2u);
  EXPECT_EQ(codec::LinesWithin(read.lines, 6), 2u);
  EXPECT_EQ(codec::AdjacentLines(read.lines, 1), 1u);
  EXPECT_EQ(codec::LinesWithin(read.lines, 1), 1u);

  TextViews apart = {read.lines[0], read.lines[2], read.lines[1]};
  EXPECT_EQ(codec::AdjacentLines(apart, 100), 1u);
  TextViews swapped = {read.lines[1], read.lines[0]};
  EXPECT_EQ(codec::AdjacentLines(swapped, 100), 1u);
}

struct Fault {
  std::string name;
  std::string spoiler;
};

// The set as each way of opening leaves it before DecodeSetLines.
enum class Origin { File, Added, WithRecords };

// Each way of opening, on each kernel.
class DecodeSetLinesRunTest : public ::testing::TestWithParam<std::tuple<Origin, Kernel>> {
 protected:
  LineList Make(const std::vector<std::string>& lines, const std::string& path) {
    const Origin origin = std::get<Origin>(GetParam());
    if (origin != Origin::File) {
      LineList list = ListOf(lines);
      if (origin == Origin::WithRecords) AttachCards(list);
      return list;
    }
    std::mt19937 random(5);
    WriteBytes(path, FileOf(lines, random));
    LineList list;
    list.LoadFromFile(path);
    return list;
  }

 private:
  codec::KernelChoice kernel_{std::get<Kernel>(GetParam())};
};

// Sets large enough for many runs: the first failing line, wherever it falls,
// is named by the message DecodeSetLine gives it, the lines before it are
// decoded and it and all after it are as read.
TEST_P(DecodeSetLinesRunTest, TheFirstBadLineStopsItWhereverItFalls) {
  TempDir dir;
  std::mt19937 random(17);
  std::vector<std::string> good;
  std::vector<std::string> decoded;
  for (int i = 0; i < 4000; ++i) {
    good.push_back(RandomEncodedLine(random, 20 + random() % 60));
    decoded.push_back(DecodeSetLine(good.back()));
  }
  const std::vector<Fault> faults = {
      {"truncated", "%4"}, {"not hex", "%4x"}, {"blank digit", "%+4"}, {"zero byte", "%00"}};
  for (const int bad_line : {0, 1, 2500, 3999}) {
    for (const Fault& fault : faults) {
      std::vector<std::string> lines = good;
      std::string& bad = lines[bad_line];
      if (fault.name == "truncated") {
        bad += fault.spoiler;
      } else {
        // Not right after a "%", which would make it the "%%" of a plain "%".
        std::size_t at = bad.size() / 2;
        while (bad[at - 1] == '%') ++at;
        bad.insert(at, fault.spoiler);
      }
      std::string expected_message;
      try {
        DecodeSetLine(bad);
      } catch (const DecodeError& e) {
        expected_message = e.what();
      }
      ASSERT_FALSE(expected_message.empty());

      LineList list = Make(lines, dir.File("set.qcd"));
      try {
        DecodeSetLines(list);
        FAIL() << "no error for line " << bad_line;
      } catch (const DecodeError& e) {
        EXPECT_EQ(std::string(e.what()), expected_message);
      }
      for (int i = 0; i < list.Count(); ++i) {
        const std::string& expected = i < bad_line ? decoded[i] : lines[i];
        ASSERT_EQ(list.Text(i), expected) << "line " << i << " of a set failing at " << bad_line;
      }
    }
  }
}

TEST_P(DecodeSetLinesRunTest, AGoodSetDecodesLineForLine) {
  TempDir dir;
  std::mt19937 random(23);
  std::vector<std::string> lines;
  for (int i = 0; i < 6000; ++i) lines.push_back(RandomEncodedLine(random, random() % 100));
  lines.insert(lines.begin() + 3000, "100%%+sure");  // a "%%" sends its run line by line
  LineList list = Make(lines, dir.File("set.qcd"));
  DecodeSetLines(list);
  ASSERT_EQ(list.Count(), static_cast<int>(lines.size()));
  for (int i = 0; i < list.Count(); ++i) ASSERT_EQ(list.Text(i), DecodeSetLine(lines[i])) << i;
}

TEST_P(DecodeSetLinesRunTest, DecodedLinesDecodeAgainWhereTheyNowStand) {
  TempDir dir;
  std::mt19937 random(37);
  std::vector<std::string> texts;
  std::vector<std::string> twice_encoded;
  for (int i = 0; i < 6000; ++i) {
    texts.push_back(RandomBytes(random, random() % 80));
    twice_encoded.push_back(EncodeSetLine(EncodeSetLine(texts.back())));
  }
  LineList list = Make(twice_encoded, dir.File("set.qcd"));
  DecodeSetLines(list);
  DecodeSetLines(list);
  EXPECT_EQ(Lines(list), texts);
}

std::string RunTestName(const ::testing::TestParamInfo<std::tuple<Origin, Kernel>>& info) {
  static const char* const kOrigins[] = {"File", "Added", "WithRecords"};
  return std::string(kOrigins[static_cast<int>(std::get<Origin>(info.param))]) +
         (std::get<Kernel>(info.param) == Kernel::Portable ? "_Portable" : "_Vector");
}

INSTANTIATE_TEST_SUITE_P(Origins, DecodeSetLinesRunTest,
                         ::testing::Combine(::testing::Values(Origin::File, Origin::Added,
                                                              Origin::WithRecords),
                                            ::testing::ValuesIn(Kernels())),
                         RunTestName);

TEST(DecodeSetLinesTest, RecordsKeepTheTextTheyWereMadeFrom) {
  LineList list = ListOf({"a+-=-+b%41", "c-=-+d"});
  AttachCards(list);
  DecodeSetLines(list);
  EXPECT_EQ(list.Text(0), "a -=- bA");
  EXPECT_EQ(CardAt(list, 0)->Front, "a+");
  EXPECT_EQ(CardAt(list, 0)->Back, "b%41");
  EncodeSetLines(list);
  EXPECT_EQ(list.Text(1), "c-%3D-+d");
  EXPECT_EQ(CardAt(list, 1)->Back, "d");
}

TEST(EncodeSetLinesTest, EncodedLinesDecodeBackThroughTheRunsOfTheFile) {
  std::mt19937 random(29);
  std::vector<std::string> texts;
  for (int i = 0; i < 6000; ++i) texts.push_back(RandomBytes(random, random() % 120));
  LineList list = ListOf(texts);
  list.Move(10, 4000);
  std::rotate(texts.begin() + 10, texts.begin() + 11, texts.begin() + 4001);

  EncodeSetLines(list);
  for (int i = 0; i < list.Count(); ++i) ASSERT_EQ(list.Text(i), EncodeSetLine(texts[i]));
  DecodeSetLines(list);
  EXPECT_EQ(Lines(list), texts);
}

TEST(SaveSetFileTest, WritesWhatEncodeSetLinesAndSaveToFileWriteAndKeepsTheList) {
  TempDir dir;
  std::mt19937 random(31);
  std::vector<std::string> texts = {"", "a -=- b", std::string("cut\0here", 8)};
  for (int i = 0; i < 3000; ++i) texts.push_back(RandomBytes(random, random() % 100));
  LineList list = ListOf(texts);
  SaveSetFile(list, dir.File("direct.qcd"));
  EXPECT_EQ(Lines(list), texts);

  LineList copy = ListOf(texts);
  EncodeSetLines(copy);
  copy.SaveToFile(dir.File("copy.qcd"));
  EXPECT_EQ(ReadBytes(dir.File("direct.qcd")), ReadBytes(dir.File("copy.qcd")));
  const std::string start = "\r\na+-%3D-+b\r\ncut\r\n";
  EXPECT_EQ(ReadBytes(dir.File("direct.qcd")).substr(0, start.size()), start);
}

// A save goes to the file a megabyte of encoded lines at a time: sets that
// fill several such pieces, and lines larger than one, arrive whole and in order.
TEST(SaveSetFileTest, SetsLargerThanOnePieceAndLinesLargerThanOneArriveWhole) {
  std::mt19937 random(37);
  const std::string escaped_megabyte(std::size_t{1} << 20, '\xE9');  // each byte grows to three
  std::vector<std::string> many;
  for (int i = 0; i < 40000; ++i) many.push_back(RandomBytes(random, random() % 120));
  const struct {
    const char* name;
    std::vector<std::string> texts;
  } cases[] = {
      {"many small lines", many},
      {"a large line first", {escaped_megabyte, "after"}},
      {"a large line between small ones", {"before", escaped_megabyte + "x", "after"}},
      {"a large line last", {"before", escaped_megabyte}},
      {"no lines", {}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string expected;
    for (const std::string& text : c.texts) expected += EncodeSetLine(text) + "\r\n";
    SaveSetFile(ListOf(c.texts), dir.File("set.qcd"));
    EXPECT_TRUE(ReadBytes(dir.File("set.qcd")) == expected);
  }
}

}  // namespace
}  // namespace mnemora

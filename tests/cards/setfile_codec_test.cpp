#include <gtest/gtest.h>

#include <random>

#include "cards/errors.h"
#include "cards/linelist.h"
#include "cards/setfile.h"

namespace mnemora {
namespace {

struct CodecCase {
  std::string text;
  std::string encoded;
};

class EncodeSetLineTest : public ::testing::TestWithParam<CodecCase> {};

TEST_P(EncodeSetLineTest, WritesTheFileForm) {
  EXPECT_EQ(EncodeSetLine(GetParam().text), GetParam().encoded);
  EXPECT_EQ(DecodeSetLine(GetParam().encoded), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EncodeSetLineTest,
    ::testing::Values(CodecCase{"a -=- b", "a+-%3D-+b"},
                      CodecCase{"caf\xE9 -=- coffee", "caf%E9+-%3D-+coffee"},
                      CodecCase{"100% -=- all", "100%25+-%3D-+all"},
                      CodecCase{"a\r\nb -=- c", "a%0D%0Ab+-%3D-+c"},
                      CodecCase{"AZaz09!$'()*-.@_", "AZaz09!$'()*-.@_"},
                      CodecCase{
                          "\"#%&+,/:;<=>?[\\]^`{|}~",
                          "%22%23%25%26%2B%2C%2F%3A%3B%3C%3D%3E%3F%5B%5C%5D%5E%60%7B%7C%7D%7E"},
                      CodecCase{"\x01\x1F\x7F\x80\xA0\xFF", "%01%1F%7F%80%A0%FF"},
                      CodecCase{"  ", "++"}, CodecCase{"", ""}));

TEST(EncodeSetLineTest, StopsAtTheFirstZeroByte) {
  EXPECT_EQ(EncodeSetLine(std::string("ab\0cd", 5)), "ab");
}

TEST(EncodeSetLineTest, EveryByteHasItsOwnForm) {
  for (int b = 1; b < 256; ++b) {
    const std::string text(1, static_cast<char>(b));
    const std::string encoded = EncodeSetLine(text);
    const bool plain = std::isalnum(b) && b < 128;
    if (b == ' ') {
      EXPECT_EQ(encoded, "+");
    } else if (plain || std::string("!$'()*-.@_").find(static_cast<char>(b)) != std::string::npos) {
      EXPECT_EQ(encoded, text);
    } else {
      char expected[4];
      std::snprintf(expected, sizeof expected, "%%%02X", b);
      EXPECT_EQ(encoded, expected) << b;
    }
  }
}

struct DecodeCase {
  std::string encoded;
  std::string text;
};

class DecodeSetLineTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeSetLineTest, ReadsEveryForm) {
  EXPECT_EQ(DecodeSetLine(GetParam().encoded), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Lines, DecodeSetLineTest,
                         ::testing::Values(DecodeCase{"%e9", "\xE9"}, DecodeCase{"%E9", "\xE9"},
                                           DecodeCase{"%%41", "%41"}, DecodeCase{"a+b", "a b"},
                                           DecodeCase{"ab%%", "ab%"}, DecodeCase{"%%00", "%00"},
                                           DecodeCase{"%100",
                                                      "\x10"
                                                      "0"},
                                           DecodeCase{"a b\t\xE9", "a b\t\xE9"},
                                           DecodeCase{"%0d%0A", "\r\n"}));

struct ErrorCase {
  std::string encoded;
  std::string message;
};

class DecodeErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(DecodeErrorTest, NamesTheEscapeAndItsPosition) {
  try {
    DecodeSetLine(GetParam().encoded);
    ADD_FAILURE() << "decoded " << GetParam().encoded;
  } catch (const DecodeError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DecodeErrorTest,
    ::testing::Values(
        ErrorCase{"ab%zz", "Invalid URL encoded character (%zz) at position 3"},
        ErrorCase{"%4g", "Invalid URL encoded character (%4g) at position 1"},
        ErrorCase{"ok+%+1", "Invalid URL encoded character (%+1) at position 4"},
        // The message is UTF-8: the line's own characters come out as themselves.
        ErrorCase{"%\xE9\x80",
                  "Invalid URL encoded character (%\xC3\xA9\xE2\x82\xAC) at position 1"},
        ErrorCase{"ab%4", "Error decoding URL style (%XX) encoded string at position 3"},
        ErrorCase{"ab%", "Error decoding URL style (%XX) encoded string at position 3"},
        ErrorCase{"%", "Error decoding URL style (%XX) encoded string at position 1"},
        // No card holds a zero byte, and no set file the program writes holds "%00".
        ErrorCase{"a%00b+-%3D-+c",
                  "The escape %00 at position 2 stands for a zero byte, which no card can hold"},
        ErrorCase{"%00",
                  "The escape %00 at position 1 stands for a zero byte, which no card can hold"},
        ErrorCase{"%41%00%zz",
                  "The escape %00 at position 4 stands for a zero byte, which no card can hold"}));

TEST(SetLineCodecTest, RandomTextsSurviveEncodeThenDecode) {
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> byte(1, 255);
  std::uniform_int_distribution<int> length(0, 200);
  for (int round = 0; round < 5000; ++round) {
    std::string text(static_cast<std::size_t>(length(random)), ' ');
    for (char& c : text) c = static_cast<char>(byte(random));
    const std::string encoded = EncodeSetLine(text);
    ASSERT_EQ(DecodeSetLine(encoded), text);
    ASSERT_EQ(encoded.find_first_of("\r\n \0", 0, 4), std::string::npos);
    ASSERT_LE(encoded.size(), 3 * text.size());
  }
}

TEST(DecodeSetLinesTest, StopsAtTheFirstBadLineAndKeepsTheRestAsRead) {
  LineList list;
  for (const char* line : {"a+b", "c%zz", "d+e"}) list.Add(line);
  EXPECT_THROW(DecodeSetLines(list), DecodeError);
  EXPECT_EQ(list.Text(0), "a b");
  EXPECT_EQ(list.Text(1), "c%zz");
  EXPECT_EQ(list.Text(2), "d+e");
}

struct SplitCase {
  std::string text;
  std::vector<std::string> lines;
};

class SplitLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, EachLineEndEndsOneLine) {
  EXPECT_EQ(SplitLines(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SplitLinesTest,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"\r\n", {""}},
                      SplitCase{"a\r\nb\r\n", {"a", "b"}}, SplitCase{"a\r\nb", {"a", "b"}},
                      SplitCase{"a\nb\n", {"a", "b"}}, SplitCase{"a\rb\r", {"a", "b"}},
                      SplitCase{"a\n\rb", {"a", "", "b"}}, SplitCase{"a\r\rb", {"a", "", "b"}},
                      SplitCase{"a\n\nb", {"a", "", "b"}}, SplitCase{"a\r\n\r\nb", {"a", "", "b"}},
                      SplitCase{" a \r\n", {" a "}}));

TEST(SplitLinesTest, SplitThenJoinIsStable) {
  for (const char* text : {"a\r\nb\r\n", "a\nb", "\r\r\n\n", "x"}) {
    const std::string joined = JoinLines(SplitLines(text));
    EXPECT_EQ(JoinLines(SplitLines(joined)), joined) << text;
  }
}

}  // namespace
}  // namespace mnemora

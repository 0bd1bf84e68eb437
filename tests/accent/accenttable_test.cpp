#include "accent/accenttable.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace mnemora {
namespace {

// The groups as users walk them with Ctrl+Up: base first, then the variants.
const std::vector<std::string> kGroups = {
    "A\xC1\xC2\xC3\xC4\xC5\xC0",
    "E\xC9\xCA\xCB\xC8",
    "I\xCC\xCE\xCF\xCD",
    "O\xD3\xD4\xD5\xD2",
    "U\xDA\xDC\xDB\xD9",
    "Y\xDD",
    "N\xD1",  //
    "a\xE1\xE2\xE3\xE4\xE5\xE0",
    "e\xE9\xEA\xEB\xE8",
    "i\xED\xEE\xEF\xEC",
    "o\xF3\xF4\xF5\xF2",
    "u\xFA\xFC\xFB\xF9",
    "y\xFD",
    "n\xF1",  //
    "x\xD7",
    "1\xB9",
    "2\xB2",
    "3\xB3",
    "!\xA1",
    "?\xBF",
};

TEST(AccentTableTest, HoldsTheGroupsInTheirStoredOrderThenNul) {
  std::string expected;
  for (const std::string& group : kGroups) expected += group;
  ASSERT_EQ(sizeof(AccentTable), 75u);
  EXPECT_EQ(std::string(AccentTable, 74), expected);
  EXPECT_EQ(AccentTable[74], '\0');
}

TEST(CycleAccentCharTest, EveryByteStepsToTheNextOfItsGroupOrStaysPut) {
  std::array<char, 256> expected;
  for (int b = 0; b < 256; ++b) expected[b] = static_cast<char>(b);
  for (const std::string& group : kGroups) {
    for (std::size_t i = 0; i < group.size(); ++i) {
      expected[static_cast<unsigned char>(group[i])] = group[(i + 1) % group.size()];
    }
  }
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(CycleAccentChar(b), expected[b]) << "byte 0x" << std::hex << b;
  }
}

TEST(CycleAccentCharTest, SevenStepsBringATheWayRoundToA) {
  std::string walk = "A";
  for (int i = 0; i < 7; ++i) walk += CycleAccentChar(walk.back());
  EXPECT_EQ(walk,
            "A\xC1\xC2\xC3\xC4\xC5\xC0"
            "A");
}

struct Step {
  int from;
  char to;
};

class CycleEdgeTest : public ::testing::TestWithParam<Step> {};

TEST_P(CycleEdgeTest, StepsAsTheGroupOrderSays) {
  EXPECT_EQ(CycleAccentChar(GetParam().from), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, CycleEdgeTest,
    ::testing::Values(Step{0x41, '\xC1'},  // A gives A acute
                      Step{0xC0, 'A'},     // A grave, the last variant, gives A
                      Step{0xCD, 'I'},     // I acute is last in the upper-case I group
                      Step{0xED, '\xEE'},  // while i acute comes first in the lower-case one
                      Step{0xDC, '\xDB'},  // U diaeresis gives U circumflex
                      Step{0xFC, '\xFB'},  // u diaeresis gives u circumflex
                      Step{'x', '\xD7'}, Step{0xD7, 'x'},  // multiplication sign
                      Step{'1', '\xB9'}, Step{0xB9, '1'},  // superscript one
                      Step{'!', '\xA1'}, Step{0xA1, '!'},  // inverted exclamation mark
                      Step{'?', '\xBF'}, Step{0xBF, '?'},  // inverted question mark
                      Step{0xE9, '\xEA'},  // e acute typed directly goes on to e circumflex
                      Step{'B', 'B'}, Step{'c', 'c'}, Step{'0', '0'}, Step{'4', '4'},
                      Step{' ', ' '}, Step{'\r', '\r'}, Step{0xF6, '\xF6'}, Step{0xE7, '\xE7'},
                      Step{0, '\0'},
                      // Only the low byte counts: the signed and the unsigned widening of
                      // e acute, and a value with higher bits set, all step alike.
                      Step{-23, '\xEA'}, Step{0x1E9, '\xEA'}, Step{0x141, '\xC1'}));

TEST(FindAccentCharTest, GivesThePositionOrMinusOne) {
  EXPECT_EQ(FindAccentChar('A'), 0);
  EXPECT_EQ(FindAccentChar('a'), 31);
  EXPECT_EQ(FindAccentChar('\xD7'), 63);
  EXPECT_EQ(FindAccentChar('\0'), 74);
  EXPECT_EQ(FindAccentChar('b'), -1);
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const int position = FindAccentChar(c);
    if (position >= 0) {
      EXPECT_EQ(AccentTable[position], c) << "byte 0x" << std::hex << b;
    } else {
      EXPECT_EQ(std::string(AccentTable, 75).find(c), std::string::npos) << std::hex << b;
    }
  }
}

}  // namespace
}  // namespace mnemora

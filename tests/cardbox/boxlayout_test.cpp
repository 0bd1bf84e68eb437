#include "cardbox/boxlayout.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace mnemora::testing {
namespace {

constexpr std::int32_t kPixel = 64;

// Every byte one pixel wide, but W four, so that widths are easy to count.
BoxLayout LayoutOf(const std::string& text, int pixels) {
  BoxLayout::Metrics metrics;
  metrics.advance.fill(kPixel);
  metrics.advance['W'] = 4 * kPixel;
  metrics.tab_stop = 4 * kPixel;
  BoxLayout layout;
  layout.SetMetrics(metrics);
  layout.Reset(text, pixels * kPixel);
  return layout;
}

// The rows as they show, "|" after a row that wraps.
std::vector<std::string> Rows(const BoxLayout& layout, const std::string& text) {
  std::vector<std::string> rows;
  for (int row = 0; row < layout.Count(); ++row) {
    const std::size_t start = layout.Start(row);
    rows.push_back(text.substr(start, layout.End(text, row) - start) +
                   (layout.EndsLine(text, row) ? "" : "|"));
  }
  return rows;
}

struct Wrap {
  const char* name;
  std::string text;
  int pixels;
  std::vector<std::string> rows;
};

void PrintTo(const Wrap& c, std::ostream* os) { *os << c.name; }

class WrapTest : public ::testing::TestWithParam<Wrap> {};

TEST_P(WrapTest, RowsBreakAsAPlainTextBoxWrapsThem) {
  const Wrap& c = GetParam();
  EXPECT_EQ(Rows(LayoutOf(c.text, c.pixels), c.text), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    ::testing::Values(
        Wrap{"Empty", "", 5, {""}}, Wrap{"Fits", "abc", 5, {"abc"}},
        Wrap{"FillsTheRowExactly", "abcde", 5, {"abcde"}},
        Wrap{"AfterBlanks", "ab cd ef", 5, {"ab cd |", "ef"}},
        Wrap{"BlanksHangPastTheEdge", "abcd   ef", 4, {"abcd   |", "ef"}},
        Wrap{"ButNotPastAnotherRow", std::string(12, ' ') + "x", 4, {"        |", "    |", "x"}},
        Wrap{"UnbrokenRunAnywhere", "abcdefghij", 4, {"abcd|", "efgh|", "ij"}},
        Wrap{"LongWordStartsItsOwnRow", "ab cdefgh", 4, {"ab |", "cdef|", "gh"}},
        Wrap{"WideLetters", "WWW", 9, {"WW|", "W"}},
        Wrap{"WiderThanTheRow", "aWb", 3, {"a|", "W|", "b"}},
        Wrap{"AfterAHyphen", "ab-cdef", 5, {"ab-|", "cdef"}},
        Wrap{"NotBeforeADigit", "ab-123", 5, {"ab-12|", "3"}},
        Wrap{"TabsToTheNextStop", "a\tb\tc", 8, {"a\tb\t|", "c"}},
        Wrap{"CrLfEndsALine", "ab\r\ncd", 5, {"ab", "cd"}},
        Wrap{"EmptyLines", "\r\n\r\nx\r\n", 5, {"", "", "x", ""}},
        Wrap{"LoneCrAndLfAreCharacters", "a\rb\nc", 3, {"a\rb|", "\nc"}},
        Wrap{"NoLimit", "ab cd ef", 0, {"ab cd ef"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoxLayoutTest, PlacesAndXsWithinARow) {
  const std::string text = "ab cd\r\nW";
  const BoxLayout layout = LayoutOf(text, 4);
  ASSERT_EQ(Rows(layout, text), (std::vector<std::string>{"ab |", "cd", "W"}));
  // A place where a row wraps is shown at the start of the next row.
  const std::pair<std::size_t, int> rows[] = {{0, 0}, {2, 0}, {3, 1}, {5, 1}, {7, 2}, {8, 2}};
  for (const auto& [position, row] : rows) EXPECT_EQ(layout.RowOf(position), row) << position;
  EXPECT_EQ(layout.X(text, 1, 5), 2 * kPixel);
  EXPECT_EQ(layout.X(text, 2, 8), 4 * kPixel);
  // The nearest place, but never past a wrapped row's last byte.
  EXPECT_EQ(layout.PositionAt(text, 0, 0), 0u);
  EXPECT_EQ(layout.PositionAt(text, 0, kPixel * 3 / 2), 2u);
  EXPECT_EQ(layout.PositionAt(text, 0, 100 * kPixel), 2u);
  EXPECT_EQ(layout.PositionAt(text, 1, 100 * kPixel), 5u);
  EXPECT_EQ(layout.PositionAt(text, 2, kPixel), 7u);
  EXPECT_EQ(layout.PositionAt(text, 2, 3 * kPixel), 8u);
}

struct Edit {
  const char* name;
  std::string text;
  int pixels;
  std::size_t at;
  std::size_t removed;
  std::string inserted;
};

void PrintTo(const Edit& c, std::ostream* os) { *os << c.name; }

class EditTest : public ::testing::TestWithParam<Edit> {};

// An edit lays out only some rows again; the rows must be those of the whole
// text laid out afresh.
TEST_P(EditTest, LeavesTheRowsOfAFreshLayout) {
  const Edit& c = GetParam();
  BoxLayout layout = LayoutOf(c.text, c.pixels);
  std::string text = c.text;
  text.replace(c.at, c.removed, c.inserted);
  layout.Replace(text, c.at, c.removed, c.inserted.size());
  EXPECT_EQ(Rows(layout, text), Rows(LayoutOf(text, c.pixels), text));
}

INSTANTIATE_TEST_SUITE_P(Cases, EditTest,
                         ::testing::Values(Edit{"TypedAtTheEnd", "ab cd", 5, 5, 0, "e"},
                                           Edit{"AWordGoesBackUp", "ab cdef gh", 5, 1, 1, ""},
                                           Edit{"AWordGoesDown", "ab cd ef", 5, 0, 0, "x"},
                                           Edit{"ALineBreakTyped", "abcdefgh", 4, 2, 0, "\r\n"},
                                           Edit{"ALineBreakRemoved", "ab\r\ncd", 4, 2, 2, ""},
                                           // The CR that did not fit became half of a line break.
                                           Edit{"ALoneCrJoinsAnLf", "abc\r", 3, 4, 0, "\n"},
                                           Edit{"EverythingReplaced", "ab cd ef gh", 4, 0, 11,
                                                "WWW"},
                                           Edit{"AllRemoved", "ab cd ef gh", 4, 0, 11, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same for texts of the characters that decide where rows break, edited
// at random.
TEST(BoxLayoutTest, AnEditLeavesTheRowsOfAFreshLayout) {
  std::mt19937 random(12345);
  const auto uniform = [&random](std::size_t low, std::size_t high) {
    return std::uniform_int_distribution<std::size_t>(low, high)(random);
  };
  constexpr std::string_view kBytes = "aaaaaaWW   -1\t\r\n";
  const auto some = [&](std::size_t length) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) bytes += kBytes[uniform(0, kBytes.size() - 1)];
    return bytes;
  };
  for (int text_round = 0; text_round < 40; ++text_round) {
    std::string text = some(uniform(0, 400));
    const int pixels = static_cast<int>(uniform(1, 30));
    BoxLayout layout = LayoutOf(text, pixels);
    for (int edit = 0; edit < 100; ++edit) {
      const std::size_t at = uniform(0, text.size());
      const std::size_t removed = uniform(0, std::min<std::size_t>(text.size() - at, 30));
      const std::string inserted = some(uniform(0, edit % 10 == 0 ? 200 : 5));
      text.replace(at, removed, inserted);
      layout.Replace(text, at, removed, inserted.size());
      const BoxLayout fresh = LayoutOf(text, pixels);
      ASSERT_EQ(Rows(layout, text), Rows(fresh, text))
          << "width " << pixels << ", at " << at << ", removed " << removed << ", inserted "
          << inserted.size();
    }
  }
}

TEST(BoxLayoutTest, OverflowsLooksOnlyAtTheRowsItIsAskedAbout) {
  const std::string text = "ab cd ef";
  const BoxLayout layout = LayoutOf({}, 5);
  EXPECT_TRUE(layout.Overflows(text, 5 * kPixel, 1));
  EXPECT_FALSE(layout.Overflows(text, 5 * kPixel, 2));
  EXPECT_FALSE(layout.Overflows(text, 8 * kPixel, 1));
}

}  // namespace
}  // namespace mnemora::testing

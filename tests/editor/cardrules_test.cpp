#include "editor/cardrules.h"

#include <gtest/gtest.h>

#include "tests/support/qt_printers.h"

namespace mnemora::testing {
namespace {

TEST(ComposeCardLineTest, KeepsBothSidesUntrimmedAroundTheSeparator) {
  EXPECT_EQ(ComposeCardLine("cat", "chat"), "cat -=- chat");
  EXPECT_EQ(ComposeCardLine(" a ", "b\r\n"), " a  -=- b\r\n");
  EXPECT_EQ(ComposeCardLine("caf\xE9", "100%"), "caf\xE9 -=- 100%");
}

struct SplitCase {
  const char* line;
  const char* front;
  const char* back;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class SplitForEditingTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitForEditingTest, FrontEndsBeforeTheSeparatorAndBackOneByteAfterTheMark) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(SplitCardLineForEditing(c.line), (CardSides{c.front, c.back}));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitForEditingTest,
    ::testing::Values(SplitCase{"cat -=- chat", "cat", "chat"},
                      // Without a mark the back is the line from its fourth byte.
                      SplitCase{"Hello", "Hello", "lo"}, SplitCase{"abc", "abc", ""},
                      SplitCase{"", "", ""},
                      // A mark without the separator's blanks: nothing for the front to stop at.
                      SplitCase{"a-=-b", "a-=-b", ""}, SplitCase{"a-=-bc", "a-=-bc", "c"},
                      // A front that holds the mark itself.
                      SplitCase{"x-=-y -=- z", "x-=-y", " -=- z"}, SplitCase{"a -=- ", "a", ""},
                      SplitCase{" -=- b", "", "b"}, SplitCase{" a  -=- b\r\n", " a ", "b\r\n"},
                      SplitCase{"a\r\nb -=- c\r\nd", "a\r\nb", "c\r\nd"},
                      SplitCase{"a -=- b -=- c", "a", "b -=- c"}));

// Every card the editor composes from a front without the mark comes back as typed.
TEST(SplitForEditingTest, GivesBackTheSidesOfAComposedLine) {
  for (const auto& [front, back] : std::vector<std::pair<std::string, std::string>>{
           {"a", "b"}, {" a ", " b "}, {"", ""}, {"\r\n", "x-=-y"}, {"caf\xE9", "-=-"}}) {
    EXPECT_EQ(SplitCardLineForEditing(ComposeCardLine(front, back)), (CardSides{front, back}))
        << front << '|' << back;
  }
}

struct NameCase {
  const char* path;
  const char* name;
};

class ShownNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ShownNameTest, IsThePathAfterItsLastSlash) {
  EXPECT_EQ(ShownName(QString::fromUtf8(GetParam().path)), QString::fromUtf8(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ShownNameTest,
    ::testing::Values(NameCase{"/home/ann/sets/verbs.qcd", "verbs.qcd"},
                      NameCase{"verbs.qcd", "verbs.qcd"}, NameCase{"/verbs.qcd", "verbs.qcd"},
                      NameCase{"/home/ann/sets/", ""},
                      // Backslashes and colons are ordinary name characters here.
                      NameCase{"/tmp/a\\b:c.qcd", "a\\b:c.qcd"},
                      NameCase{"/tmp/caf\u00E9 sets/l\u00E9xico.qcd", "l\u00E9xico.qcd"}));

}  // namespace
}  // namespace mnemora::testing

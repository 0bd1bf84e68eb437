#include <gtest/gtest.h>

#include <string>

#include "cards/trim.h"

namespace mnemora {
namespace {

TEST(TrimTextTest, DropsCodesUpTo32AtBothEndsOnly) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {"  Paris \r\n", "Paris"},
      {"\t\x01Paris\x1F ", "Paris"},
      {"a b\r\nc", "a b\r\nc"},            // inside stays
      {"\xA0Paris\xA0", "\xA0Paris\xA0"},  // the no-break blank is a character
      {" caf\xE9 ", "caf\xE9"},            // so is every accented letter
      {std::string("\0x\0", 3), "x"},      // zero is a control code
      {"\x7F", "\x7F"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimText(c.text), c.trimmed) << c.text;
}

}  // namespace
}  // namespace mnemora

#include "platform/win1252.h"

#include <gtest/gtest.h>

namespace mnemora {
namespace {

TEST(Win1252Test, EveryByteSurvivesTheWayToQtAndBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const QString text = FromWin1252(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(text[0x80], QChar(0x20AC));  // the euro sign
  EXPECT_EQ(text[0xE9], QChar(0xE9));
  EXPECT_EQ(ToWin1252(text), all);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(ToWin1252(FromWin1252(static_cast<char>(b))), char(b));
}

TEST(Win1252Test, RefusesCharactersItCannotHold) {
  EXPECT_EQ(ToWin1252(QChar(0x0101)), std::nullopt);  // a with macron
  EXPECT_EQ(ToWin1252(QChar(0x2028)), std::nullopt);  // Qt's line separator
  EXPECT_EQ(ToWin1252(QStringLiteral("caf\u00E9 \u0101")), std::nullopt);
}

}  // namespace
}  // namespace mnemora

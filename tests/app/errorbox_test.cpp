#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "cards/errors.h"
#include "platform/dialogs.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_dialogs.h"

namespace mnemora {
namespace {

using testing::Scripted;

// The exception unwinds through Qt's widget frames, which Debian's Qt builds
// without exception cleanups, so the copy of the mouse event and the QPointer
// guard that they hold are never freed (a few hundred bytes). That leak is
// Qt's; the leak check looks away during this one click.
void ClickThrowing(QPushButton& button) {
#if defined(__SANITIZE_ADDRESS__)
  const __lsan::ScopedDisabler leaks_inside_qt;
#endif
  QTest::mouseClick(&button, Qt::LeftButton);
}

TEST(ErrorBoxText, AppendsAFullStopAfterACharacterAboveIt) {
  const std::pair<QString, QString> cases[] = {
      {"abc", "abc."},
      {"abc.", "abc."},
      {"", ""},
      {"x!", "x!"},    // 0x21
      {"(1)", "(1)"},  // 0x29
      {"a,", "a,"},    // 0x2C
      {"a-", "a-"},    // 0x2D
      {"a/", "a/."},   // 0x2F, the first above "."
      {"Wrong 5", "Wrong 5."},
      {"ends in a blank ", "ends in a blank "},
      {"two lines\r\n", "two lines\r\n"},
      {"List index out of bounds (3)", "List index out of bounds (3)"},
      {"Cannot open file C:\\sets\\french.qcd", "Cannot open file C:\\sets\\french.qcd."},
      {QString::fromUtf8("caf\xC3\xA9"), QString::fromUtf8("caf\xC3\xA9.")},
  };
  for (const auto& [message, shown] : cases) {
    EXPECT_EQ(ErrorBoxText(message), shown) << message.toStdString();
  }
}

TEST(ErrorBox, AnExceptionFromAHandlerIsShownAndTheProgramGoesOn) {
  QPushButton failing;
  QPushButton working;
  int clicks = 0;
  QObject::connect(&failing, &QPushButton::clicked, [] { throw Error("Cannot open file x.qcd"); });
  QObject::connect(&working, &QPushButton::clicked, [&clicks] { ++clicks; });

  ClickThrowing(failing);
  ASSERT_EQ(Scripted().messages.size(), 1u);
  const MessageRequest& box = Scripted().messages[0];
  EXPECT_EQ(box.title, "Mnemora");
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(box.buttons, QMessageBox::Ok);
  EXPECT_EQ(box.text, "Cannot open file x.qcd.");

  QTest::mouseClick(&working, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Scripted().messages.size(), 1u);
}

}  // namespace
}  // namespace mnemora

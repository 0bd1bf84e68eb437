#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>

#include "cards/errors.h"
#include "platform/dialogs.h"
#include "platform/handlers.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_dialogs.h"

namespace mnemora {
namespace {

using testing::Scripted;

// An event handler that fails, for the catch of last resort.
class FailingObject : public QObject {
 protected:
  void customEvent(QEvent*) override { throw Error("List index out of bounds (3)"); }
};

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
  struct Handlers : QObject {
    explicit Handlers(int* count) : clicks(count) {}
    void Fail() { throw Error("Cannot open file x.qcd"); }
    void Count() { ++*clicks; }
    int* clicks;
  } handlers(&clicks);
  Connect(&failing, &QPushButton::clicked, &handlers, &Handlers::Fail);
  Connect(&working, &QPushButton::clicked, &handlers, &Handlers::Count);

  QTest::mouseClick(&failing, Qt::LeftButton);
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

TEST(ErrorBox, AnExceptionThatEscapesAnEventIsShownByTheApplication) {
  FailingObject failing;
  QEvent event(QEvent::User);
  QCoreApplication::sendEvent(&failing, &event);
  ASSERT_EQ(Scripted().messages.size(), 1u);
  EXPECT_EQ(Scripted().messages[0].icon, QMessageBox::Critical);
  EXPECT_EQ(Scripted().messages[0].text, "List index out of bounds (3)");
}

}  // namespace
}  // namespace mnemora

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>
#include <new>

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

// One that runs out of memory where no handler of a window runs.
class HungryObject : public QObject {
 protected:
  void customEvent(QEvent*) override { throw std::bad_alloc(); }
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
  Connect(&failing, &QPushButton::clicked, &handlers, &Handlers::Fail, "fail");
  Connect(&working, &QPushButton::clicked, &handlers, &Handlers::Count, "count");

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

// The handler's own words complete the message; the C++ library's
// "std::bad_alloc" never reaches the user.
TEST(ErrorBox, AHandlerThatRunsOutOfMemoryIsNamedByTheWordsItWasConnectedWith) {
  QPushButton button;
  struct Handlers : QObject {
    void Add() { throw std::bad_alloc(); }
    void Show() { throw std::bad_array_new_length(); }
  } handlers;
  Connect(&button, &QPushButton::clicked, &handlers, &Handlers::Add, "add this card");
  Connect(&button, &QPushButton::pressed, &handlers, &Handlers::Show, "show this card");
  QTest::mouseClick(&button, Qt::LeftButton);
  ASSERT_EQ(Scripted().messages.size(), 2u);
  EXPECT_EQ(Scripted().messages[0].text, "Not enough memory to show this card.");
  EXPECT_EQ(Scripted().messages[1].text, "Not enough memory to add this card.");
  EXPECT_EQ(Scripted().messages[1].icon, QMessageBox::Critical);
  EXPECT_EQ(Scripted().messages[1].title, "Mnemora");
}

TEST(ErrorBox, MemoryThatRunsOutOutsideAnyHandlerIsSaidInPlainWords) {
  HungryObject hungry;
  QEvent event(QEvent::User);
  QCoreApplication::sendEvent(&hungry, &event);
  ASSERT_EQ(Scripted().messages.size(), 1u);
  EXPECT_EQ(Scripted().messages[0].text, "Not enough memory to do this.");
}

}  // namespace
}  // namespace mnemora

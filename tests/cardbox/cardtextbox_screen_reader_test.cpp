// What a screen reader hears of a card box's changes. It hears of every one,
// and a change of a card of megabytes by its first thousand characters: the
// whole of it, made into one text for the accessibility bus, took twice the
// card's bytes again and held the box for seconds. The text interface still
// gives every character. Screen readers listen only where the accessibility
// bus is up: these tests run on an X server in a session bus of their own,
// with Qt's bridge always on, and skip elsewhere.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QGuiApplication>
#include <QTest>
#include <string>
#include <vector>

#include "cardbox/cardtextbox.h"
#include "tests/support/qt_printers.h"

namespace mnemora {
namespace {

struct Heard {
  QAccessible::Event type;
  QString text;
};

std::vector<Heard> heard;

void Listen(QAccessibleEvent* event) {
  switch (event->type()) {
    case QAccessible::TextInserted:
      heard.push_back(
          {event->type(), static_cast<QAccessibleTextInsertEvent*>(event)->textInserted()});
      break;
    case QAccessible::TextRemoved:
      heard.push_back(
          {event->type(), static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved()});
      break;
    case QAccessible::TextUpdated:
      heard.push_back(
          {event->type(), static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted()});
      break;
    default:
      break;
  }
}

class ScreenReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt's bridge turns on once it has reached the bus, a moment after start.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
        !QTest::qWaitFor([] { return QAccessible::isActive(); }, 10'000)) {
      // The run that brings up the bus for these tests says so: there, a bus
      // that was not reached is a failure, not a reason to pass unheard.
      if (qEnvironmentVariableIsSet("MNEMORA_TEST_ACCESSIBILITY_BUS")) {
        FAIL() << "the accessibility bus was not reached";
      }
      GTEST_SKIP() << "no accessibility bus";
    }
    box.show();
    heard.clear();
    QAccessible::installUpdateHandler(&Listen);
  }
  void TearDown() override { QAccessible::installUpdateHandler(nullptr); }

  CardTextBox box;
};

TEST_F(ScreenReaderTest, ALongCardIsHeardByItsFirstThousandCharactersAndReadWhole) {
  // 999 letters, then a line break that the thousandth character would halve.
  const std::string card = std::string(999, 'a') + "\r\n" + std::string(4 << 20, 'b');
  box.SetText(card);
  box.Clear();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].type, QAccessible::TextInserted);
  EXPECT_EQ(heard[1].type, QAccessible::TextRemoved);
  for (const Heard& change : heard) {
    // Told by their length first: a card of megabytes in a failure message is no help.
    EXPECT_EQ(change.text.size(), 999);
    EXPECT_TRUE(change.text == QString(999, u'a'));
  }
}

TEST_F(ScreenReaderTest, TheTextInterfaceGivesEveryCharacterOfALongCard) {
  box.SetText(std::string(2 << 20, 'b') + "\r\nend");
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&box)->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characterCount(), (2 << 20) + 4);
  EXPECT_EQ(text->text((2 << 20) - 1, (2 << 20) + 4), QStringLiteral("b\nend"));
}

TEST_F(ScreenReaderTest, AShortChangeIsHeardWhole) {
  box.SetText("cafe");
  box.SetText("caf\xE9");
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].text, QStringLiteral("cafe"));
  EXPECT_EQ(heard[1].type, QAccessible::TextUpdated);
  EXPECT_EQ(heard[1].text, QStringLiteral("\u00E9"));
}

}  // namespace
}  // namespace mnemora

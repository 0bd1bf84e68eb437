#include "accent/accentkeys.h"

#include <gtest/gtest.h>

#include <QTest>

#include "tests/cardbox/wired_box.h"
#include "tests/support/scripted_dialogs.h"

namespace mnemora::testing {
namespace {

int Signed(char c) { return static_cast<signed char>(c); }

class AccentKeysTest : public ::testing::Test {
 protected:
  void Type(const QString& text) { QTest::keyClicks(&w_.box, text); }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(&w_.box, key, modifiers);
  }
  void CtrlUp() { Press(Qt::Key_Up, Qt::ControlModifier); }

  WiredBox w_;
};

TEST_F(AccentKeysTest, CtrlUpWalksTheTypedLetterThroughItsGroupAndBack) {
  Type("cafe");
  for (const char* expected : {"caf\xE9", "caf\xEA", "caf\xEB", "caf\xE8", "cafe"}) {
    CtrlUp();
    EXPECT_EQ(w_.box.Text(), expected);
    EXPECT_EQ(w_.box.SelStart(), 4);
    EXPECT_EQ(w_.box.Tag(), Signed(expected[3]));
  }
}

struct Chord {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* text_after;
};

void PrintTo(const Chord& c, std::ostream* os) { *os << c.name; }

class AccentChordTest : public AccentKeysTest, public ::testing::WithParamInterface<Chord> {};

TEST_P(AccentChordTest, OnlyCtrlAloneWithUpOrDownCycles) {
  Type("cafe");
  Press(GetParam().key, GetParam().modifiers);
  EXPECT_EQ(w_.box.Text(), GetParam().text_after);
}

INSTANTIATE_TEST_SUITE_P(
    Chords, AccentChordTest,
    ::testing::Values(
        Chord{"CtrlUp", Qt::Key_Up, Qt::ControlModifier, "caf\xE9"},
        Chord{"CtrlDown", Qt::Key_Down, Qt::ControlModifier, "caf\xE9"},
        Chord{"Up", Qt::Key_Up, {}, "cafe"},
        Chord{"ShiftCtrlUp", Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier, "cafe"},
        Chord{"CtrlAltUp", Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier, "cafe"},
        Chord{"CtrlAltDown", Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier, "cafe"}),
    [](const auto& info) { return std::string(info.param.name); });

class NoVariantTest : public AccentKeysTest, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(NoVariantTest, LeavesTextCaretAndKeyAlone) {
  Type("cafe");
  Press(GetParam());
  const std::string before = w_.box.Text();
  CtrlUp();
  EXPECT_EQ(w_.box.Text(), before);
  EXPECT_EQ(w_.last_step.caret_after, w_.last_step.caret_before);
  EXPECT_EQ(w_.last_step.key_after, kKeyUp);
}

INSTANTIATE_TEST_SUITE_P(Keys, NoVariantTest,
                         ::testing::Values(Qt::Key_B, Qt::Key_4, Qt::Key_Space, Qt::Key_Backspace));

TEST_F(AccentKeysTest, NothingHappensWhileTagIsZero) {
  w_.box.SetText("cafe");
  w_.box.SetSelStart(4);
  CtrlUp();
  EXPECT_EQ(w_.box.Text(), "cafe");
  Type("e");
  w_.box.SetTag(0);  // as an Enter that added a card or judged an answer leaves it
  CtrlUp();
  EXPECT_EQ(w_.box.Text(), "cafee");
  EXPECT_EQ(w_.last_step.key_after, kKeyUp);
}

TEST_F(AccentKeysTest, ChangesTheLetterTypedAtTheCaretNotTheEndOfTheText) {
  Type("ab");
  Press(Qt::Key_Home);
  Type("e");
  CtrlUp();
  EXPECT_EQ(w_.box.Text(),
            "\xE9"
            "ab");
  EXPECT_EQ(w_.box.SelStart(), 1);
  EXPECT_EQ(w_.box.Tag(), Signed('\xE9'));
}

TEST_F(AccentKeysTest, InABoxOfSeveralLinesOnlyTheTypedLetterChangesAndTheCaretKeepsItsLine) {
  w_.box.SetText("line one\r\nend");
  w_.box.SetSelStart(4);
  Type("a");
  CtrlUp();
  EXPECT_EQ(w_.box.Text(), "line\xE1 one\r\nend");
  EXPECT_EQ(w_.box.SelStart(), 5);
  EXPECT_EQ(w_.box.RowTextAt(w_.box.CursorRect().center()), QString::fromLatin1("line\xE1 one"));
  EXPECT_EQ(w_.last_step.key_after, 0);
}

TEST_F(AccentKeysTest, CaretMovedAwayFromTheTypedLetterChangesNothing) {
  Type("ae");
  Press(Qt::Key_Left);
  CtrlUp();
  EXPECT_EQ(w_.box.Text(), "ae");
  EXPECT_EQ(w_.box.Tag(), 'e');
  EXPECT_EQ(w_.last_step.key_after, kKeyUp);
}

TEST_F(AccentKeysTest, AVariantTypedDirectlyGoesOnFromItsPlace) {
  SendKey(w_.box, Qt::Key_Eacute, {}, QString::fromUtf16(u"\u00E9"));
  CtrlUp();
  EXPECT_EQ(w_.box.Text(), "\xEA");
}

TEST_F(AccentKeysTest, EmptyBoxWithALetterInTagChangesNothingAndShowsNoError) {
  Type("e");
  w_.box.Clear();
  CtrlUp();
  EXPECT_EQ(w_.box.Text(), "");
  EXPECT_EQ(w_.box.Tag(), 'e');
  EXPECT_TRUE(Scripted().messages.empty());
}

TEST_F(AccentKeysTest, ReadOnlyBoxChangesNothing) {
  Type("cafe");
  w_.box.SetReadOnly(true);
  CtrlUp();
  EXPECT_EQ(w_.box.Text(), "cafe");
  EXPECT_EQ(w_.box.Tag(), 'e');
}

TEST_F(AccentKeysTest, OneUndoTakesBackOneAccentStep) {
  Type("cafe");
  CtrlUp();
  CtrlUp();
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w_.box.Text(), "caf\xE9");
}

}  // namespace
}  // namespace mnemora::testing

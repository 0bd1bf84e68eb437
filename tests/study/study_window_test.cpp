// The study window's controls as a user finds them: places, texts, hints,
// colours, fonts, states and the keyboard's way through them.
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QSet>

#include "platform/pictures.h"
#include "study/studyoptions.h"
#include "tests/study/study_window_fixture.h"

namespace mnemora::testing {
namespace {

struct Control {
  const char* name;
  QRect geometry;  // labels size themselves: only their top left corner counts
  QString text;
  QString hint;
  // A count or title that stands right of the text before it: at its place or
  // further right, where that text and seven digits need it.
  bool follows = false;
};

void PrintTo(const Control& c, std::ostream* os) { *os << c.name; }

const Control kControls[] = {
    {"FrontLabel", {8, 8, 0, 0}, "Front", ""},
    {"BackLabel", {208, 8, 0, 0}, "Back", ""},
    {"MemoFCFront", {8, 24, 185, 113}, "", ""},
    {"MemoFCBack", {208, 24, 177, 113}, "", ""},
    {"LblKeys",
     {10, 144, 0, 0},
     QString::fromUtf8("For special characters such as '\xC3\xA1', type 'a' and press CTRL+UP"),
     ""},
    {"lbl1", {10, 160, 0, 0}, "To insert a carriage return, hold Shift while pressing Enter.", ""},
    {"ButtonStart", {8, 184, 75, 22}, "Start Session", ""},
    {"ButtonLoadSet", {96, 184, 23, 22}, "", "Open set to study (Ctrl+O)"},
    {"SmallFCFront", {416, 16, 113, 65}, "", "Front of Flashcard"},
    {"SmallFCBack", {416, 80, 113, 65}, "", ""},
    {"GroupBoxOptions", {0, 216, 529, 129}, "Options", ""},
    {"CheckBoxShowFront",
     {32, 24, 137, 17},
     "See front, guess back",
     "if this is unchecked, you will see back side"},
    {"CheckBoxPunish", {32, 48, 113, 17}, "Punish when wrong", ""},
    {"CheckBoxAuto", {32, 72, 121, 17}, "Automatic Learning", ""},
    {"cbxShuffle", {32, 96, 97, 17}, "Shuffle cards", ""},
    {"Label5", {256, 16, 0, 0}, "Current:", ""},
    {"LabelCurrent", {296, 16, 0, 0}, "", "", true},
    {"Label3", {320, 16, 0, 0}, "Total Cards:", "", true},
    {"LabelTotalCards", {384, 16, 0, 0}, "", "", true},
    {"Label2", {264, 40, 0, 0}, "Right: ", ""},
    {"RightEdit", {304, 32, 49, 22}, "", "Flashcards you got right"},
    {"Label1", {264, 64, 0, 0}, "Wrong: ", ""},
    {"WrongEdit", {304, 56, 49, 22}, "", "Flashcards you got wrong"},
    {"Label4", {264, 88, 0, 0}, "Percent Correct", ""},
    {"GaugeRight", {264, 101, 100, 20}, "", ""},
    {"StatusBar1", {0, 354, 538, 19}, "", ""},
};

class StudyWindowControlTest : public StudyWindowTest,
                               public ::testing::WithParamInterface<Control> {};

TEST_P(StudyWindowControlTest, StandsInItsPlaceWithItsTextAndHint) {
  const Control& c = GetParam();
  const QWidget& widget = Find(c.name);
  if (c.follows) {
    EXPECT_EQ(widget.y(), c.geometry.y());
    EXPECT_GE(widget.x(), c.geometry.x());
  } else {
    EXPECT_EQ(widget.pos(), c.geometry.topLeft());
  }
  if (auto* label = qobject_cast<const QLabel*>(&widget)) {
    EXPECT_EQ(label->text(), c.text);
    EXPECT_EQ(label->size(), label->sizeHint()) << "sized to its text";
  } else if (auto* option = qobject_cast<const QCheckBox*>(&widget)) {
    // Wider than laid out where this style's tick box needs it, never cut.
    EXPECT_EQ(option->text(), c.text);
    EXPECT_EQ(option->height(), c.geometry.height());
    EXPECT_GE(option->width(), std::max(c.geometry.width(), option->sizeHint().width()));
  } else {
    EXPECT_EQ(widget.size(), c.geometry.size());
    if (auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
      EXPECT_EQ(button->text(), c.text);
    }
    if (auto* group = qobject_cast<const QGroupBox*>(&widget)) {
      EXPECT_EQ(group->title(), c.text);
    }
  }
  EXPECT_EQ(widget.toolTip(), c.hint);
}

INSTANTIATE_TEST_SUITE_P(Layout, StudyWindowControlTest, ::testing::ValuesIn(kControls));

TEST_F(StudyWindowTest, ShowsHintsOnlyWhereTheyAreListed) {
  QSet<QString> hinted;
  for (const QWidget* widget : form->findChildren<QWidget*>()) {
    if (!widget->toolTip().isEmpty()) hinted << widget->objectName();
  }
  EXPECT_EQ(hinted, QSet<QString>({"ButtonLoadSet", "SmallFCFront", "CheckBoxShowFront",
                                   "RightEdit", "WrongEdit"}));
}

TEST_F(StudyWindowTest, ANewWindowWaitsForASet) {
  EXPECT_EQ(form->windowTitle(), "Study Set");
  EXPECT_EQ(form->size(), QSize(538, 373));
  EXPECT_FALSE(Find("ButtonStart").isEnabled());
  EXPECT_FALSE(Find("GroupBoxOptions").isEnabled());
  for (const char* option : {"CheckBoxShowFront", "CheckBoxPunish", "CheckBoxAuto", "cbxShuffle"}) {
    EXPECT_FALSE(Find(option).isEnabled()) << option;
    EXPECT_FALSE(Find<QCheckBox>(option).isChecked()) << option;
  }
  for (const char* box : {"MemoFCFront", "MemoFCBack", "SmallFCFront", "SmallFCBack"}) {
    EXPECT_TRUE(Box(box).ReadOnly()) << box;
    EXPECT_EQ(Box(box).Text(), "") << box;
    EXPECT_EQ(Box(box).Tag(), 0) << box;
  }
  for (const char* counter : {"RightEdit", "WrongEdit"}) {
    EXPECT_EQ(Count(counter), 0);
    EXPECT_TRUE(Find<QSpinBox>(counter).isReadOnly());
    EXPECT_FALSE(Find<QSpinBox>(counter).isEnabled()) << "never enabled: the user cannot change it";
  }
  EXPECT_EQ(Gauge(), "0%");
  EXPECT_EQ(Status(), "");
  EXPECT_TRUE(Find("ButtonLoadSet").isEnabled());
}

TEST_F(StudyWindowTest, PaintsItsBoxesLabelsAndGaugeInTheirColoursAndFonts) {
  const QColor back_side(253, 237, 219);
  EXPECT_EQ(Box("MemoFCBack").palette().color(QPalette::Base), back_side);
  EXPECT_EQ(Box("SmallFCBack").palette().color(QPalette::Base), back_side);
  EXPECT_EQ(Box("SmallFCBack").FontColor(), QColor(255, 0, 0));
  for (const char* note : {"LblKeys", "lbl1"}) {
    EXPECT_EQ(Find(note).palette().color(QPalette::WindowText), QColor(63, 63, 63)) << note;
  }
  for (const char* label : {"FrontLabel", "BackLabel"}) {
    EXPECT_TRUE(Find(label).font().bold()) << label;
  }
  for (const char* box : {"SmallFCFront", "SmallFCBack"}) {
    const QFont font = Box(box).font();
    EXPECT_TRUE(font.bold()) << box;
    EXPECT_EQ(font.pixelSize(), 11) << box;
    // Arial, or the font with Arial's widths that stands in for it.
    EXPECT_TRUE(QStringList({"Arial", "Liberation Sans"}).contains(QFontInfo(font).family()))
        << QFontInfo(font).family().toStdString();
  }
  const QPalette gauge = Find("GaugeRight").palette();
  EXPECT_EQ(gauge.color(QPalette::Highlight), Qt::black);
  EXPECT_EQ(gauge.color(QPalette::Base), Qt::white);
  EXPECT_EQ(gauge.color(QPalette::Text), Qt::black);
}

TEST_F(StudyWindowTest, OpenSetButtonIsAFolderPictureThatTakesNoFocus) {
  auto& button = Find<QToolButton>("ButtonLoadSet");
  EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
  for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
    // Pixmaps keep premultiplied colours; compare in that form.
    EXPECT_EQ(button.icon()
                  .pixmap(QSize(16, 16), 1.0, mode)
                  .toImage()
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied),
              PictureImage(PictureId::OpenSet, 16, mode)
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }
}

TEST_F(StudyWindowTest, KeepsTheScoreReadableWhileTheOptionsAreLocked) {
  for (const char* score : {"Label5", "Label2", "RightEdit", "Label4", "GaugeRight"}) {
    const QPalette colours = Find(score).palette();
    EXPECT_EQ(colours.color(QPalette::Disabled, QPalette::WindowText),
              colours.color(QPalette::Active, QPalette::WindowText))
        << score;
    EXPECT_EQ(colours.color(QPalette::Disabled, QPalette::Text),
              colours.color(QPalette::Active, QPalette::Text))
        << score;
  }
}

TEST_F(StudyWindowTest, SmallBoxesKeepToTheTopRightAndTheOptionsStretch) {
  form->resize(738, 473);
  EXPECT_EQ(Find("SmallFCFront").geometry(), QRect(616, 16, 113, 65));
  EXPECT_EQ(Find("SmallFCBack").geometry(), QRect(616, 80, 113, 65));
  EXPECT_EQ(Find("GroupBoxOptions").geometry(), QRect(0, 216, 729, 129));
  EXPECT_EQ(Find("StatusBar1").geometry(), QRect(0, 454, 738, 19));
  EXPECT_EQ(Find("MemoFCFront").geometry(), QRect(8, 24, 185, 113));
  EXPECT_EQ(Find("ButtonStart").geometry(), QRect(8, 184, 75, 22));
}

// A screen reader reads a count together with its title, never a bare number.
TEST_F(StudyWindowTest, CountsAreReadWithTheirTitles) {
  const auto name = [this](const char* label) { return Find(label).accessibleName(); };
  EXPECT_EQ(name("LabelCurrent"), "Current:");
  EXPECT_EQ(name("LabelTotalCards"), "Total Cards:");
  Open(WriteSet({"cat -=- chat", "dog -=- chien"}));
  Click("ButtonStart");
  EXPECT_EQ(name("LabelCurrent"), "Current: 1");
  EXPECT_EQ(name("LabelTotalCards"), "Total Cards: 2");
}

// "Current:", its count, "Total Cards:" and its count, left to right in the
// group: each shows its whole text and ends before the next one begins.
::testing::AssertionResult SideBySide(const QWidget& group, const std::vector<const QLabel*>& row) {
  int free_from = 0;
  for (const QLabel* label : row) {
    if (label->width() < label->sizeHint().width()) {
      return ::testing::AssertionFailure() << label->objectName().toStdString() << " cut";
    }
    if (label->x() < free_from) {
      return ::testing::AssertionFailure() << label->objectName().toStdString() << " '"
                                           << label->text().toStdString() << "' overlaps";
    }
    free_from = label->geometry().right() + 1;
  }
  if (free_from > group.width()) return ::testing::AssertionFailure() << "beyond the group";
  return ::testing::AssertionSuccess();
}

TEST_F(StudyWindowTest, ASetOfAMillionCardsShowsItsCountsWhole) {
  std::string file;
  for (int i = 0; i < 1'000'000; ++i) file += "c+-%3D-+d\r\n";
  const std::string path = dir.File("million.qcd");
  WriteBytes(path, file);
  Open(path);
  Click("cbxShuffle");
  Click("ButtonStart");
  EXPECT_EQ(Caption("LabelTotalCards"), "1000000");
  EXPECT_FALSE(Caption("LabelCurrent").isEmpty());
  EXPECT_TRUE(SideBySide(Find("GroupBoxOptions"),
                         {&Find<QLabel>("Label5"), &Find<QLabel>("LabelCurrent"),
                          &Find<QLabel>("Label3"), &Find<QLabel>("LabelTotalCards")}));
}

TEST_F(StudyWindowTest, CountsOfSevenDigitsShowWholeWithoutOverlapping) {
  auto& options = Find<StudyOptionsBox>("GroupBoxOptions");
  options.SetCurrent(QStringLiteral("9999999"));
  options.SetTotalCards(QStringLiteral("9999999"));
  EXPECT_TRUE(SideBySide(
      options, {options.Label5, options.LabelCurrent, options.Label3, options.LabelTotalCards}));
}

struct TabCase {
  const char* name;
  bool loaded;
  std::vector<QString> order;
};

void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class StudyWindowTabTest : public StudyWindowTest, public ::testing::WithParamInterface<TabCase> {};

// Tab from the first control round to it again; disabled controls are passed by.
TEST_P(StudyWindowTabTest, TabWalksTheControlsInOrder) {
  const TabCase& c = GetParam();
  if (c.loaded) Open(WriteSet({"cat -=- chat"}));
  QApplication::setActiveWindow(form);
  Find(c.order.front().toLatin1().constData()).setFocus(Qt::TabFocusReason);
  std::vector<QString> walked;
  for (std::size_t i = 0; i < c.order.size() + 1; ++i) {
    QWidget* focus = form->focusWidget();
    ASSERT_NE(focus, nullptr);
    walked.push_back(focus->objectName());
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  std::vector<QString> expected = c.order;
  expected.push_back(c.order.front());
  EXPECT_EQ(walked, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Order, StudyWindowTabTest,
    ::testing::Values(
        TabCase{"New", false, {"MemoFCFront", "MemoFCBack", "SmallFCBack", "SmallFCFront"}},
        TabCase{"Loaded",
                true,
                {"ButtonStart", "MemoFCFront", "MemoFCBack", "CheckBoxShowFront", "CheckBoxPunish",
                 "CheckBoxAuto", "cbxShuffle", "SmallFCBack", "SmallFCFront"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mnemora::testing

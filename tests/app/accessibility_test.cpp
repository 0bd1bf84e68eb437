// What a screen reader hears of every window: each control has a name of its
// own, so boxes, buttons and counters can be told apart, and Tab reaches the
// controls in their order. The editor's and the study window's Tab order have
// their own tests next to those windows.
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QSet>

#include "app/aboutbox.h"
#include "editor/newset.h"
#include "study/studywindow.h"
#include "tests/app/app_fixture.h"
#include "tests/support/scripted_dialogs.h"

namespace mnemora::testing {
namespace {

QString AccessibleName(QWidget& widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
  return face == nullptr ? QString() : face->text(QAccessible::Name);
}

// The controls that a window's code builds and names, as they show. Plain
// panels only group others, and Qt's own parts of a control ("qt_...") are
// read as part of it.
std::vector<QWidget*> Controls(QWidget& window) {
  std::vector<QWidget*> controls;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    const QString name = widget->objectName();
    if (name.isEmpty() || name.startsWith(QStringLiteral("qt_"))) continue;
    if (!widget->isVisibleTo(&window)) continue;
    if (widget->metaObject() == &QFrame::staticMetaObject || qobject_cast<QMdiArea*>(widget)) {
      continue;
    }
    controls.push_back(widget);
  }
  return controls;
}

// A label that reads out its own text is a caption: it names what stands
// beside it, and may say the same as that control's name.
bool IsCaption(QWidget& widget) {
  return qobject_cast<QLabel*>(&widget) != nullptr && widget.accessibleName().isEmpty();
}

// Names that differ only in case, blanks or punctuation sound alike.
QString Heard(const QString& name) {
  static const QRegularExpression kNoise(QStringLiteral("[^\\p{L}\\p{N}]"));
  return name.toLower().remove(kNoise);
}

void ExpectEveryControlNamedApart(QWidget& window, const QStringList& expected_controls) {
  QStringList seen;
  QSet<QString> heard;
  for (QWidget* control : Controls(window)) {
    seen << control->objectName();
    const QString name = AccessibleName(*control);
    EXPECT_FALSE(name.trimmed().isEmpty()) << control->objectName().toStdString();
    if (IsCaption(*control)) continue;
    EXPECT_FALSE(heard.contains(Heard(name)))
        << control->objectName().toStdString()
        << " sounds like another control: " << name.toStdString();
    heard << Heard(name);
  }
  // The walk must have found the window's controls, or it proves nothing.
  for (const QString& control : expected_controls) {
    EXPECT_TRUE(seen.contains(control)) << control.toStdString();
  }
}

// The widgets that Tab visits, starting from the first one, once round.
QStringList TabWalk(QWidget& window, QWidget& first) {
  QApplication::setActiveWindow(window.window());
  first.setFocus(Qt::TabFocusReason);
  QStringList walked;
  for (QWidget* focus = QApplication::focusWidget(); focus != nullptr;) {
    walked << focus->objectName();
    QTest::keyClick(focus, Qt::Key_Tab);
    focus = QApplication::focusWidget();
    if (focus == &first || walked.size() > 50) break;
  }
  return walked;
}

using AccessibilityTest = AppTest;

TEST_F(AccessibilityTest, MainWindowNamesItsBannerAndToolButtons) {
  ExpectEveryControlNamedApart(*main, {"Image1", "ButtonNew", "ButtonStudy", "ButtonAbout"});
  auto* banner = main->findChild<QLabel*>(QStringLiteral("Image1"));
  EXPECT_EQ(AccessibleName(*banner), "Mnemora");
}

TEST_F(AccessibilityTest, EditorWindowNamesEveryBoxButtonAndTheList) {
  Click("ButtonNew");
  auto* editor = main->findChild<TFormNewSet*>();
  ASSERT_NE(editor, nullptr);
  ExpectEveryControlNamedApart(
      *editor, {"MemoFCFront", "MemoFCBack", "ButtonAdd", "FlashCardListBox", "ButtonDelete",
                "ButtonUp", "ButtonDown", "LblKeys", "lbl1", "ButtonNew", "ButtonLoadSet",
                "ButtonSaveSet", "btnSaveAs"});
  // Boxes by their hints, picture buttons by theirs.
  EXPECT_EQ(AccessibleName(*editor->findChild<QWidget*>("MemoFCBack")), "Back of FlashCard");
  EXPECT_EQ(AccessibleName(*editor->findChild<QWidget*>("btnSaveAs")), "Save Set As...");
}

TEST_F(AccessibilityTest, StudyWindowNamesEveryBoxCounterAndOption) {
  Click("ButtonStudy");
  auto* study = main->findChild<TFormStudySet*>();
  ASSERT_NE(study, nullptr);
  ExpectEveryControlNamedApart(
      *study,
      {"MemoFCFront", "MemoFCBack", "ButtonStart", "ButtonLoadSet", "SmallFCFront", "SmallFCBack",
       "GroupBoxOptions", "CheckBoxShowFront", "CheckBoxPunish", "CheckBoxAuto", "cbxShuffle",
       "LabelCurrent", "LabelTotalCards", "RightEdit", "WrongEdit", "GaugeRight", "StatusBar1"});
  // Boxes and counters by the labels beside them.
  EXPECT_EQ(AccessibleName(*study->findChild<QWidget*>("MemoFCBack")), "Back");
  EXPECT_EQ(AccessibleName(*study->findChild<QWidget*>("WrongEdit")), "Wrong");
  EXPECT_EQ(AccessibleName(*study->findChild<QWidget*>("GaugeRight")), "Percent Correct");
}

TEST_F(AccessibilityTest, AboutBoxNamesItsPictureAndLabelsAndTabStaysOnOk) {
  Scripted().modal_answers.push_back([](QDialog& box) {
    box.show();
    ExpectEveryControlNamedApart(
        box, {"Image1", "LabelVersion", "LabelMaker", "LabelSupport", "OKButton"});
    auto* ok = box.findChild<QWidget*>(QStringLiteral("OKButton"));
    EXPECT_EQ(TabWalk(box, *ok), QStringList({"OKButton"}));
    return int{QDialog::Accepted};
  });
  Click("ButtonAbout");
  EXPECT_TRUE(Scripted().modal_answers.empty());
}

// The tool buttons are picture buttons that leave the focus in the child
// windows; with no child open there is nothing for Tab to visit.
TEST_F(AccessibilityTest, TabInTheMainWindowVisitsOnlyTheChildWindowsControls) {
  QApplication::setActiveWindow(main.get());
  for (QWidget* widget : main->findChildren<QWidget*>()) {
    EXPECT_FALSE(widget->isVisibleTo(main.get()) && widget->isEnabled() &&
                 (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
        << widget->objectName().toStdString() << " " << widget->metaObject()->className();
  }
}

}  // namespace
}  // namespace mnemora::testing

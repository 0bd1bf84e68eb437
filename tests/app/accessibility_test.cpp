// What a screen reader hears of every window: each control has a name of its
// own, so boxes, buttons and counters can be told apart, and Tab reaches the
// controls in their order. The editor's and the study window's Tab order have
// their own tests next to those windows; here Tab walks them inside the frame,
// as a user meets them, where the frame's own parts could take a turn.
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>
#include <algorithm>

#include "app/aboutbox.h"
#include "app/childhost.h"
#include "editor/newset.h"
#include "study/studywindow.h"
#include "tests/app/app_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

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

struct FrameTabCase {
  const char* name;
  const char* opens;  // the tool button that opens the window
  bool loaded;        // a set is opened in the study window first
  QStringList order;
};

void PrintTo(const FrameTabCase& c, std::ostream* os) { *os << c.name; }

class FrameTabTest : public AppTest, public ::testing::WithParamInterface<FrameTabCase> {
 protected:
  // Every control that takes the focus on the walk, from the focused one once
  // round, with what a screen reader names it; a widget outside the form is
  // named by its class. A widget that holds the focus only on the way to a
  // control counts too: a screen reader hears of it.
  QStringList Walk(QWidget& form, Qt::Key key) {
    QStringList walked;
    const auto stop = [&](QWidget* focus) {
      if (focus == nullptr) return;
      if (!form.isAncestorOf(focus)) {
        walked << QStringLiteral("not a control: ") + focus->metaObject()->className();
      } else {
        EXPECT_FALSE(AccessibleName(*focus).isEmpty()) << focus->objectName().toStdString();
        walked << focus->objectName();
      }
    };
    QWidget* first = QApplication::focusWidget();
    stop(first);
    const QMetaObject::Connection heard = QObject::connect(
        qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) { stop(now); });
    for (QWidget* focus = first; focus != nullptr && walked.size() <= 20;) {
      QTest::keyClick(focus, key);
      focus = QApplication::focusWidget();
      if (focus == first) break;
    }
    QObject::disconnect(heard);
    return walked;
  }

  TempDir dir;
};

// Other windows stand in the frame before and after the one walked, so a walk
// that left the window would show.
TEST_P(FrameTabTest, TabAndShiftTabStopOnlyAtTheWindowsControlsInTheirOrder) {
  const FrameTabCase& c = GetParam();
  QApplication::setActiveWindow(main.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  Click("ButtonStudy");
  Click(c.opens);
  QMdiSubWindow* window = Children().back();
  Click("ButtonNew");
  main->Frame()->setActiveSubWindow(window);
  QWidget& form = *qobject_cast<ChildHost*>(window->widget())->Form();
  if (c.loaded) {
    const std::string path = dir.File("set.qcd");
    WriteBytes(path, "cat+-%3D-+chat\r\n");
    Scripted().file_answers.push_back(QString::fromStdString(path));
    QTest::mouseClick(form.findChild<QToolButton*>("ButtonLoadSet"), Qt::LeftButton);
  }
  form.findChild<QWidget*>(c.order.front())->setFocus(Qt::TabFocusReason);

  QStringList round = c.order;
  round << c.order.front();
  EXPECT_EQ(Walk(form, Qt::Key_Tab), round);
  std::reverse(round.begin(), round.end());
  EXPECT_EQ(Walk(form, Qt::Key_Backtab), round);
}

INSTANTIATE_TEST_SUITE_P(
    InTheFrame, FrameTabTest,
    ::testing::Values(FrameTabCase{"Editor",
                                   "ButtonNew",
                                   false,
                                   {"MemoFCFront", "MemoFCBack", "ButtonAdd", "FlashCardListBox",
                                    "ButtonDelete", "ButtonUp", "ButtonDown"}},
                      FrameTabCase{"NewStudyWindow",
                                   "ButtonStudy",
                                   false,
                                   {"MemoFCFront", "MemoFCBack", "SmallFCBack", "SmallFCFront"}},
                      FrameTabCase{"LoadedStudyWindow",
                                   "ButtonStudy",
                                   true,
                                   {"ButtonStart", "MemoFCFront", "MemoFCBack", "CheckBoxShowFront",
                                    "CheckBoxPunish", "CheckBoxAuto", "cbxShuffle", "SmallFCBack",
                                    "SmallFCFront"}}),
    [](const auto& info) { return std::string(info.param.name); });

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

// Besides the child windows' controls, Tab visits the three tool buttons
// alone, so that the keyboard has a place before any window is open.
TEST_F(AccessibilityTest, TabInTheMainWindowVisitsTheToolButtonsAndTheChildWindowsControls) {
  QApplication::setActiveWindow(main.get());
  QStringList visited;
  for (QWidget* widget : main->findChildren<QWidget*>()) {
    if (widget->isVisibleTo(main.get()) && widget->isEnabled() &&
        (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
      visited << widget->objectName();
    }
  }
  EXPECT_EQ(visited, QStringList({"ButtonNew", "ButtonStudy", "ButtonAbout"}));
}

}  // namespace
}  // namespace mnemora::testing

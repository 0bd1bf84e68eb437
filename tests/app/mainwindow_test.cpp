#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>

#include "app/placement.h"
#include "editor/newset.h"
#include "platform/pictures.h"
#include "study/studywindow.h"
#include "tests/app/app_fixture.h"

namespace mnemora::testing {
namespace {

using MainWindowTest = AppTest;

TEST_F(MainWindowTest, IsTheCentredFrameWithABannerAndNoMenu) {
  EXPECT_EQ(main->objectName(), "FormMain");
  EXPECT_EQ(main->windowTitle(), "Mnemora");
  EXPECT_EQ(main->frameGeometry().size(), QSize(601, 554));
  EXPECT_EQ(main->frameGeometry().topLeft(), CentredOnDesktop(QSize(601, 554), Desktop()));
  EXPECT_EQ(main->font().pixelSize(), 11);
  EXPECT_FALSE(main->windowIcon().isNull());
  EXPECT_EQ(main->findChild<QMenuBar*>(), nullptr);

  const auto* panel = main->findChild<QFrame*>("Panel1");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->geometry(), QRect(0, 0, main->width(), 49));
  EXPECT_EQ(panel->frameShadow(), QFrame::Raised);

  const auto* image = panel->findChild<QLabel*>("Image1");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->geometry(), QRect(1, 1, 257, 47));
  EXPECT_EQ(image->pixmap().size(), QSize(253, 48));

  const auto* bar = panel->findChild<QFrame*>("ToolBar1");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->geometry(), QRect(392, 2, 200, 40));
}

TEST_F(MainWindowTest, TheToolBarKeepsItsPlaceWhenTheFrameIsResized) {
  main->resize(900, 700);
  const auto* panel = main->findChild<QFrame*>("Panel1");
  EXPECT_EQ(panel->width(), 900);
  EXPECT_EQ(panel->height(), 49);
  EXPECT_EQ(main->findChild<QFrame*>("ToolBar1")->geometry(), QRect(392, 2, 200, 40));
}

TEST_F(MainWindowTest, ToolButtonsShowCaptionHintAndPicture) {
  struct Case {
    const char* name;
    const char* caption;
    const char* hint;
    PictureId picture;
  };
  const Case cases[] = {
      {"ButtonNew", " FlashCards ", "New/Edit Flashcard set (Ctrl+Shift+N)", PictureId::FlashCards},
      {"ButtonStudy", "Study", "Study Flashcard set (Ctrl+Shift+T)", PictureId::Study},
      {"ButtonAbout", "About", "About Mnemora (F1)", PictureId::About},
  };
  int left = -1;
  for (const Case& c : cases) {
    const auto* button = main->findChild<QToolButton*>(c.name);
    ASSERT_NE(button, nullptr) << c.name;
    EXPECT_EQ(button->text(), c.caption);
    EXPECT_EQ(button->toolTip(), c.hint);
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_TRUE(button->autoRaise()) << "flat";
    EXPECT_EQ(button->size(), QSize(65, 36));
    EXPECT_EQ(button->parentWidget()->objectName(), "ToolBar1");
    EXPECT_TRUE(button->isVisibleTo(main.get()));
    // All three sit in the bar's one visible row, in the table's order.
    EXPECT_TRUE(button->parentWidget()->rect().contains(button->geometry())) << c.name;
    EXPECT_GT(button->x(), left);
    left = button->x();
    constexpr auto kFormat = QImage::Format_ARGB32_Premultiplied;
    EXPECT_EQ(button->icon().pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(kFormat),
              PictureImage(c.picture, 16).convertToFormat(kFormat))
        << c.name;
  }
}

TEST_F(MainWindowTest, FlashCardsOpensNumberedEditorsAndNeverReusesANumber) {
  for (int i = 0; i < 3; ++i) Click("ButtonNew");
  EXPECT_EQ(Captions(), QStringList({"FlashCardSet1", "FlashCardSet2", "FlashCardSet3"}));
  for (QMdiSubWindow* window : Children()) {
    const auto* editor = window->findChild<TFormNewSet*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), window->windowTitle());
    EXPECT_EQ(editor->size(), QSize(449, 309)) << "opens at its laid-out client size";
    EXPECT_TRUE(editor->isVisible());
  }
  EXPECT_EQ(main->Frame()->activeSubWindow(), Children().back());

  main->Frame()->closeAllSubWindows();
  DeleteClosed();
  EXPECT_TRUE(Children().isEmpty());
  EXPECT_TRUE(main->findChildren<TFormNewSet*>().isEmpty());

  Click("ButtonNew");
  EXPECT_EQ(Captions(), QStringList({"FlashCardSet4"}));
}

TEST_F(MainWindowTest, EveryStudyClickOpensOneMoreStudyWindow) {
  Click("ButtonNew");
  for (int i = 1; i <= 3; ++i) {
    Click("ButtonStudy");
    EXPECT_EQ(main->findChildren<TFormStudySet*>().size(), i);
  }
  EXPECT_EQ(Captions(), QStringList({"FlashCardSet1", "Study Set", "Study Set", "Study Set"}));
  const auto* study = Children().back()->findChild<TFormStudySet*>();
  ASSERT_NE(study, nullptr);
  EXPECT_EQ(study->size(), QSize(538, 373));

  Click("ButtonNew");
  EXPECT_EQ(Captions().back(), "FlashCardSet2") << "study windows take no number";
}

// A user who opens a window types into it at once: the keyboard focus is in
// its first control that takes it (the study window's Start button is disabled
// until a set is open, so its front box comes first).
TEST_F(MainWindowTest, ANewChildWindowHasTheFocusInItsFirstControl) {
  QApplication::setActiveWindow(main.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  struct Case {
    const char* button;
    const char* focused;
  };
  // Each window first in the frame, and after the other kind: what came before
  // must not change where a window's keys start.
  for (const Case c : {Case{"ButtonStudy", "MemoFCFront"}, Case{"ButtonNew", "MemoFCFront"},
                       Case{"ButtonStudy", "MemoFCFront"}, Case{"ButtonNew", "MemoFCFront"}}) {
    Click(c.button);
    const QWidget* form = Children().back()->widget();
    const QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << c.button;
    EXPECT_EQ(focused->objectName(), c.focused) << c.button;
    EXPECT_TRUE(form->isAncestorOf(focused)) << c.button << ": focus stayed in another window";
  }
}

// Four study windows do not fit the frame's area at its first size: the later
// ones stand partly outside it, and the area's scroll bars reach them.
TEST_F(MainWindowTest, TheFrameScrollsToChildWindowsThatStandOutsideIt) {
  for (int i = 0; i < 4; ++i) Click("ButtonStudy");
  QCoreApplication::processEvents();
  QMdiArea& area = *main->Frame();
  const QRect last = Children().back()->geometry();
  ASSERT_GT(last.right(), area.viewport()->width()) << "the last window fits: nothing to show";
  QScrollBar& across = *area.horizontalScrollBar();
  EXPECT_TRUE(across.isVisible());
  across.setValue(across.maximum());
  QCoreApplication::processEvents();
  EXPECT_LE(Children().back()->geometry().right(), area.viewport()->width())
      << "scrolled to the end, the last window shows whole";
}

TEST_F(MainWindowTest, ClosingWithNoChildWindowsClosesAtOnce) {
  EXPECT_TRUE(main->close());
  EXPECT_FALSE(main->isVisible());
}

}  // namespace
}  // namespace mnemora::testing

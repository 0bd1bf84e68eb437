// The frame's side of the child window seam, driven with small stand-in forms.
#include <QCloseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <QAbstractButton>
#include <QAccessible>
#include <QWindow>

#include "cards/errors.h"
#include "editor/newset.h"
#include "tests/app/app_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace mnemora::testing {
namespace {

// A form that counts its close queries and answers them as told.
class QueryForm : public QWidget {
 public:
  enum class Answer { Agree, Refuse, Throw };

  QueryForm(const QString& caption, int& asked, Answer answer = Answer::Agree)
      : asked_(asked), answer_(answer) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    resize(300, 200);
  }
  void SetAnswer(Answer answer) { answer_ = answer; }

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++asked_;
    if (answer_ == Answer::Throw) throw Error("Stream write error");
    if (answer_ == Answer::Refuse) event->ignore();
  }

 private:
  int& asked_;
  Answer answer_;
};

class ChildWindowTest : public AppTest {
 protected:
  QueryForm* Open(const QString& caption, int& asked,
                  QueryForm::Answer answer = QueryForm::Answer::Agree) {
    auto* form = new QueryForm(caption, asked, answer);
    main->ShowChild(form);
    return form;
  }
};

TEST_F(ChildWindowTest, FirstRefusalKeepsEverythingOpenAndLaterChildrenUnasked) {
  int asked_a = 0, asked_b = 0, asked_c = 0;
  QPointer<QueryForm> a = Open("A", asked_a);
  QPointer<QueryForm> b = Open("B", asked_b, QueryForm::Answer::Refuse);
  QPointer<QueryForm> c = Open("C", asked_c);

  EXPECT_FALSE(main->close());
  DeleteClosed();
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(asked_a, 1);
  EXPECT_EQ(asked_b, 1);
  EXPECT_EQ(asked_c, 0);
  EXPECT_EQ(Captions(), QStringList({"A", "B", "C"}));
  for (const QueryForm* form : {a.data(), b.data(), c.data()}) {
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
  }

  b->SetAnswer(QueryForm::Answer::Agree);
  EXPECT_TRUE(main->close());
  EXPECT_EQ(asked_a, 2);
  EXPECT_EQ(asked_b, 2);
  EXPECT_EQ(asked_c, 1);
  // The children go with the frame, without being asked or closed again.
  main.reset();
  EXPECT_TRUE(a.isNull() && b.isNull() && c.isNull());
  EXPECT_EQ(asked_a + asked_b + asked_c, 5);
}

TEST_F(ChildWindowTest, AQueryThatThrowsIsShownAndKeepsTheFrameOpen) {
  int asked = 0;
  Open("Broken", asked, QueryForm::Answer::Throw);
  EXPECT_FALSE(main->close());
  EXPECT_TRUE(main->isVisible());
  ASSERT_EQ(Scripted().messages.size(), 1u);
  EXPECT_EQ(Scripted().messages[0].text, "Stream write error.");
  EXPECT_EQ(Captions(), QStringList({"Broken"}));
}

TEST_F(ChildWindowTest, ClosingOneChildAsksItOnceAndFreesIt) {
  int asked_keep = 0, asked_go = 0;
  QPointer<QueryForm> keep = Open("Keep", asked_keep, QueryForm::Answer::Refuse);
  QPointer<QueryForm> go = Open("Go", asked_go);

  EXPECT_FALSE(Children().at(0)->close());
  EXPECT_TRUE(Children().at(1)->close());
  DeleteClosed();
  EXPECT_EQ(asked_keep, 1);
  EXPECT_EQ(asked_go, 1);
  EXPECT_FALSE(keep.isNull());
  EXPECT_TRUE(go.isNull());
  EXPECT_EQ(Captions(), QStringList({"Keep"}));
}

TEST_F(ChildWindowTest, AFormThatClosesItselfTakesItsWindowAlong) {
  int asked = 0;
  QueryForm* form = Open("Self", asked);
  EXPECT_TRUE(form->close());
  DeleteClosed();                     // the form
  QCoreApplication::processEvents();  // its window's close
  DeleteClosed();                     // the window
  EXPECT_TRUE(Children().isEmpty());
  EXPECT_EQ(asked, 1);
}

TEST_F(ChildWindowTest, TheCaptionFollowsTheForm) {
  int asked = 0;
  QueryForm* form = Open("FlashCardSet1", asked);
  form->setWindowTitle("FlashCardSet1*");
  EXPECT_EQ(Captions(), QStringList({"FlashCardSet1*"}));
}

// What a title bar shows of a title: Qt's own reading of it, in which "[*]"
// marks the place of its unsaved mark. The frame's title bars read titles the
// same way as a window's, whose reading Qt hands to the window system.
QString Shown(const QString& title) {
  QWidget window;
  window.setWindowTitle(title);
  window.winId();
  return window.windowHandle()->title();
}

TEST_F(ChildWindowTest, CaptionsShowAsWritten) {
  const QString captions[] = {"a[*]b.qcd",    "a[*]b.qcd*", "[*]",
                              "x[*][*]y.qcd", "[[*]]",      "FlashCardSet1*"};
  for (const QString& caption : captions) {
    int asked = 0;
    Open(caption, asked);
    EXPECT_EQ(Shown(Children().back()->windowTitle()), caption);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Children().back());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), caption) << "as a screen reader reads it";
  }
}

// A set saved under a name with "[*]" in it, opened in both windows.
TEST_F(ChildWindowTest, BothWindowsShowASetsFileNameAsWritten) {
  TempDir dir;
  const std::string path = dir.File("a[*]b.qcd");
  WriteBytes(path, "a+-%3D-+b\r\n");
  Click("ButtonNew");
  Scripted().file_answers.emplace_back(QString::fromStdString(path));
  QTest::mouseClick(Children().back()->findChild<QAbstractButton*>("ButtonLoadSet"),
                    Qt::LeftButton);
  EXPECT_EQ(Shown(Children().back()->windowTitle()), "a[*]b.qcd");
  auto* editor = Children().back()->findChild<TFormNewSet*>();
  QTest::keyClicks(editor->findChild<QWidget*>("MemoFCFront"), "c");
  QTest::keyClicks(editor->findChild<QWidget*>("MemoFCBack"), "d");
  QTest::mouseClick(editor->findChild<QAbstractButton*>("ButtonAdd"), Qt::LeftButton);
  EXPECT_EQ(Shown(Children().back()->windowTitle()), "a[*]b.qcd*");

  Click("ButtonStudy");
  Scripted().file_answers.emplace_back(QString::fromStdString(path));
  QTest::mouseClick(Children().back()->findChild<QAbstractButton*>("ButtonLoadSet"),
                    Qt::LeftButton);
  EXPECT_EQ(Shown(Children().back()->windowTitle()), "Studying a[*]b.qcd");
}

TEST_F(ChildWindowTest, ScrollsWhenSmallerThanTheFormAndStretchesItWhenLarger) {
  int asked = 0;
  QueryForm* form = Open("Form", asked);
  QMdiSubWindow* window = Children().at(0);
  auto* host = qobject_cast<QScrollArea*>(window->widget());
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->size(), QSize(300, 200)) << "opens with exactly the form's client area";
  EXPECT_FALSE(host->horizontalScrollBar()->isVisible());

  window->resize(window->size() - QSize(100, 80));
  QCoreApplication::processEvents();
  EXPECT_EQ(form->size(), QSize(300, 200));
  EXPECT_TRUE(host->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(host->verticalScrollBar()->isVisible());

  window->resize(window->size() + QSize(300, 280));
  QCoreApplication::processEvents();
  EXPECT_FALSE(host->horizontalScrollBar()->isVisible());
  EXPECT_EQ(form->size(), host->viewport()->size());
  EXPECT_GT(form->width(), 300);
}

TEST_F(ChildWindowTest, ChildWindowsCannotBeMaximised) {
  int asked = 0;
  Open("Form", asked);
  const Qt::WindowFlags flags = Children().at(0)->windowFlags();
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
}

}  // namespace
}  // namespace mnemora::testing

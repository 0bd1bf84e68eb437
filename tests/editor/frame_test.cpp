// The editor inside the main window: " FlashCards " opens it, and closing the
// frame asks a changed editor first.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "app/mainwindow.h"
#include "tests/editor/editor_fixture.h"

namespace mnemora::testing {
namespace {

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main = std::make_unique<TFormMain>();
    main->show();
  }

  TFormNewSet* OpenEditor() {
    auto* button = main->findChild<QToolButton*>("ButtonNew");
    QTest::mouseClick(button, Qt::LeftButton);
    const QList<TFormNewSet*> editors = main->findChildren<TFormNewSet*>();
    return editors.isEmpty() ? nullptr : editors.back();
  }

  // The card typed as a user types it: front, Tab, back, Enter.
  static void TypeCard(TFormNewSet& editor, const char* front, const char* back) {
    auto* memo_front = editor.findChild<CardTextBox*>("MemoFCFront");
    auto* memo_back = editor.findChild<CardTextBox*>("MemoFCBack");
    memo_front->setFocus();
    QTest::keyClicks(memo_front, front);
    memo_back->setFocus();
    QTest::keyClicks(memo_back, back);
    QTest::keyClick(memo_back, Qt::Key_Return);
  }

  QStringList Captions() const {
    QStringList captions;
    for (const QMdiSubWindow* window : main->Frame()->subWindowList(QMdiArea::CreationOrder)) {
      captions << window->windowTitle();
    }
    return captions;
  }

  std::unique_ptr<TFormMain> main;
};

TEST_F(FrameTest, FlashCardsOpensANumberedEditorWhoseCaptionTheFrameShows) {
  TFormNewSet* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  OpenEditor();
  EXPECT_EQ(Captions(), QStringList({"FlashCardSet1", "FlashCardSet2"}));
  TypeCard(*editor, "a", "b");
  EXPECT_EQ(Captions(), QStringList({"FlashCardSet1*", "FlashCardSet2"}));
}

TEST_F(FrameTest, ClosingTheFrameAsksAChangedEditorAndCancelKeepsEverythingOpen) {
  QPointer<TFormNewSet> changed = OpenEditor();
  QPointer<TFormNewSet> unchanged = OpenEditor();
  ASSERT_FALSE(changed.isNull());
  TypeCard(*changed, "a", "b");

  Scripted().message_answers.push_back(QMessageBox::Cancel);
  EXPECT_FALSE(main->close());
  ASSERT_EQ(Scripted().messages.size(), 1u);
  EXPECT_EQ(Scripted().messages[0].text,
            "The flashcard set FlashCardSet1 has changed.\n\nDo you want to save changes?");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(Captions(), QStringList({"FlashCardSet1*", "FlashCardSet2"}));
  EXPECT_FALSE(changed.isNull());
  EXPECT_FALSE(unchanged.isNull());

  Scripted().message_answers.push_back(QMessageBox::No);
  EXPECT_TRUE(main->close());
  EXPECT_EQ(Scripted().messages.size(), 2u) << "the unchanged editor asks nothing";
}

TEST_F(FrameTest, ClosingAChangedEditorWindowAsksAndNoFreesIt) {
  QPointer<TFormNewSet> editor = OpenEditor();
  TypeCard(*editor, "a", "b");
  QMdiSubWindow* window = main->Frame()->subWindowList().at(0);
  Scripted().message_answers.push_back(QMessageBox::Cancel);
  EXPECT_FALSE(window->close());
  Scripted().message_answers.push_back(QMessageBox::No);
  EXPECT_TRUE(window->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(editor.isNull());
  EXPECT_TRUE(Captions().isEmpty());
  EXPECT_EQ(Scripted().messages.size(), 2u);
}

}  // namespace
}  // namespace mnemora::testing

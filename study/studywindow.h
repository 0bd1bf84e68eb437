#pragma once

#include <QString>
#include <QWidget>
#include <memory>

#include "study/session.h"

class QCloseEvent;
class QLabel;
class QPushButton;
class QResizeEvent;
class QStatusBar;
class QToolButton;

namespace mnemora {

class CardTextBox;
class StatusNote;
class StudyOptionsBox;

// The study window: one opened set and its session. The session decides
// everything; the window shows what the session writes into it and hands it the
// clicks, keys and close questions. The main window hosts it in its frame.
class TFormStudySet : public QWidget {
  Q_OBJECT

 public:
  explicit TFormStudySet(QWidget* owner);
  ~TFormStudySet() override;

  void ButtonStartClick();
  // Asks for a set file and opens it; a cancelled dialog changes nothing.
  void ButtonLoadSetClick();

 protected:
  // The close query: closing during a session asks first. Closing itself frees
  // the set, when the window goes.
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The session's view of these controls.
  class View;

  void BuildBoxes();
  void BuildButtons();
  void BindKeys(CardTextBox& box, Side side);
  void SetTabOrder();
  CloseAnswer AskToContinue(std::string_view question);

  QLabel* FrontLabel;
  QLabel* BackLabel;
  CardTextBox* MemoFCFront;
  CardTextBox* MemoFCBack;
  QLabel* LblKeys;
  QLabel* lbl1;
  QPushButton* ButtonStart;
  QToolButton* ButtonLoadSet;
  CardTextBox* SmallFCFront;
  CardTextBox* SmallFCBack;
  StudyOptionsBox* GroupBoxOptions;
  QStatusBar* StatusBar1;
  StatusNote* StatusPanel;
  // The file chosen last in this window: the open dialog starts from it.
  QString OpenDlg1FileName;

  std::unique_ptr<View> view_;
  StudySession session_;
};

}  // namespace mnemora

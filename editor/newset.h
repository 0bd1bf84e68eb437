#pragma once

#include <QString>
#include <QWidget>

#include "accent/keys.h"

class QAction;
class QFrame;
class QKeySequence;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace mnemora {

enum class PictureId;
class CardListModel;
class CardListView;
class CardTextBox;

// The set editor window: the user types the two sides of a card, adds it to the
// list, reorders and thins out the list, and keeps the set in a set file. The
// list is the set; the window holds no other copy of the cards. The main window
// hosts it in its frame at its client size and asks its close query there.
class TFormNewSet : public QWidget {
  Q_OBJECT
  // True while the list holds changes that no save, open or New Set followed;
  // the caption ends in "*" just as long.
  Q_PROPERTY(bool Modified READ Modified WRITE SetModified)

 public:
  TFormNewSet(QWidget* owner, const QString& name);
  ~TFormNewSet() override;

  bool Modified() const { return modified_; }
  void SetModified(bool modified);

  // The list's commands, also run by the back box's Enter and the context menu.
  void ButtonAddClick();
  void ButtonDeleteClick();
  void ButtonUpClick();
  void ButtonDownClick();
  void FlashCardListBoxClick();
  void FlashCardPopupPopup();

  void MemoFCFrontKeyDown(CardTextBox& sender, VirtualKey& key, ShiftState shift);
  void MemoFCFrontKeyPress(CardTextBox& sender, char& key);
  void MemoFCBackKeyDown(CardTextBox& sender, VirtualKey& key, ShiftState shift);
  void MemoFCBackKeyPress(CardTextBox& sender, char& key);
  void MemoFCBackKeyUp(CardTextBox& sender, VirtualKey& key, ShiftState shift);

  // The file commands.
  void ButtonNewClick();
  void ButtonLoadSetClick();
  void ButtonSaveSetClick();
  void btnSaveAsClick();
  // True when the set was written, false when the user cancelled the save dialog.
  bool SaveSet(bool ask);
  // True when the command that asked may go on.
  bool QuerySaveChanges();
  void FormCloseQuery(bool& can_close);
  void FormClose();

  // The name the prompt gives the set, and the caption New Set goes back to.
  const QString& SetName() const { return set_name_; }
  const QString& DefaultName() const { return default_name_; }
  // Where Save Set writes without asking; empty until a set was opened or saved.
  const QString& RememberedPath() const { return save_path_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildCardControls();
  void BuildList();
  void BuildFilePanel();
  void ShowFlashCardPopup(const QPoint& at);
  QToolButton* AddSpeedButton(const char* name, int left, const QString& hint, PictureId picture,
                              const QKeySequence& keys);
  void FollowWidth();
  void ShowSetName(const QString& name);

  CardTextBox* MemoFCFront;
  CardTextBox* MemoFCBack;
  QPushButton* ButtonAdd;
  CardListView* FlashCardListBox;
  QPushButton* ButtonDelete;
  QPushButton* ButtonUp;
  QPushButton* ButtonDown;
  QLabel* LblKeys;
  QLabel* lbl1;
  QFrame* Panel1;
  QToolButton* ButtonNew;
  QToolButton* ButtonLoadSet;
  QToolButton* ButtonSaveSet;
  QToolButton* btnSaveAs;
  QMenu* FlashCardPopup;
  QAction* MoveUp1;
  QAction* MoveDown1;
  QAction* N1;
  QAction* Delete1;

  CardListModel* cards_;
  bool modified_ = false;
  QString set_name_;
  QString default_name_;
  // The save dialog's file name, and the open dialog's own.
  QString save_path_;
  QString open_path_;
};

}  // namespace mnemora

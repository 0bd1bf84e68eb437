#pragma once

#include <QIcon>
#include <QMainWindow>
#include <array>
#include <cstdint>

#include "app/placement.h"

class QCloseEvent;
class QFrame;
class QKeySequence;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolButton;

namespace mnemora {

// The program's main window: a banner with the tool bar across the top, and
// below it the frame in which any number of editor and study windows open.
class TFormMain final : public QMainWindow {
  Q_OBJECT

 public:
  explicit TFormMain(QWidget* parent = nullptr);

  // Opens a child window in the frame and brings it to the front. The form is
  // a plain widget with its caption set and resized to the client size it is
  // laid out for; it answers its close query in closeEvent (accept or ignore)
  // and does nothing else there, since closing the frame asks every child first
  // and may then keep them all open. The frame owns the form from here on and
  // deletes it when its window closes or the frame goes.
  QMdiSubWindow* ShowChild(QWidget* form);

  QMdiArea* Frame() const { return MdiArea; }

  void ButtonNewClick();
  void ButtonStudyClick();
  void ButtonAboutClick();

 protected:
  // Asks the child windows' close queries in the order they were opened; the
  // first refusal keeps everything open and the later ones are not asked.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildBanner();
  void KeepTheKeys();
  QToolButton* AddToolButton(const char* name, const QString& caption, const QString& hint,
                             int picture, const QKeySequence& keys);

  QFrame* Panel1;
  QLabel* Image1;
  QFrame* ToolBar1;
  QToolButton* ButtonNew;
  QToolButton* ButtonStudy;
  QToolButton* ButtonAbout;
  std::array<QIcon, 6> ImageList1;
  QMdiArea* MdiArea;
  // Editor windows opened so far: their names count up and are never reused.
  std::int32_t SetCounter = 0;
  CentredWindow placement_;
};

}  // namespace mnemora

#include "app/mainwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "app/aboutbox.h"
#include "app/banner.h"
#include "app/childhost.h"
#include "app/placement.h"
#include "editor/newset.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/formfont.h"
#include "platform/handlers.h"
#include "platform/pictures.h"
#include "study/studywindow.h"

namespace mnemora {
namespace {

constexpr QSize kWindowSize(601, 554);
constexpr int kBannerHeight = 49;
constexpr QSize kToolButtonSize(65, 36);
// Inside the tool bar's two-pixel etched edge.
constexpr int kToolBarEdge = 2;

// Child windows get a system menu, a minimise box and a close box, and no
// maximise box: they are laid out for one size and only scroll when smaller.
constexpr Qt::WindowFlags kChildFlags = Qt::SubWindow | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                        Qt::WindowCloseButtonHint;

// The tool bar's picture list; its buttons show pictures 0, 1 and 5.
std::array<QIcon, 6> ToolBarPictures() {
  return {Picture(PictureId::FlashCards), Picture(PictureId::Study),   Picture(PictureId::NewSet),
          Picture(PictureId::OpenSet),    Picture(PictureId::SaveSet), Picture(PictureId::About)};
}

// Ctrl+W and Ctrl+F4 close the active child window, as both desktops close a
// document; Qt's frame window answers only its platform's own key (Ctrl+W
// here), through the Close item of its window menu.
void GiveCloseKeys(QMdiSubWindow& window) {
  const QList<QKeySequence> platform_keys = QKeySequence::keyBindings(QKeySequence::Close);
  for (QAction* action : window.systemMenu()->actions()) {
    if (!platform_keys.isEmpty() && action->shortcuts() == platform_keys) {
      action->setShortcuts(
          {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)});
    }
  }
}

// A window that opens takes the keys at once, in the first control of its tab
// order that accepts them, as the Tab key would reach it.
void FocusFirstControl(QWidget* form) {
  QWidget* const first = FirstControl(*form);
  QWidget* const start = first != nullptr ? first : form->nextInFocusChain();
  QWidget* w = start;
  do {
    if (form->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(form) &&
        (w->focusPolicy() & Qt::TabFocus) != 0) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
    w = w->nextInFocusChain();
  } while (w != start);
}

}  // namespace

// The outer size counts the frame the window manager puts around the window.
TFormMain::TFormMain(QWidget* parent)
    : QMainWindow(parent), ImageList1(ToolBarPictures()), placement_(*this, kWindowSize) {
  setObjectName(QStringLiteral("FormMain"));
  setWindowTitle(QStringLiteral("Mnemora"));
  setWindowIcon(Picture(PictureId::AppIcon));
  setFont(FormFont());
  resize(kWindowSize);

  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Panel1 = new QFrame(client);
  layout->addWidget(Panel1);
  MdiArea = new QMdiArea(client);
  MdiArea->setObjectName(QStringLiteral("MdiArea"));
  MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  layout->addWidget(MdiArea, 1);
  setCentralWidget(client);
  BuildBanner();
  // Ctrl+Q ends the program as Alt+F4 does, each child window asked first.
  auto* quit = new QAction(this);
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(quit, &QAction::triggered, this, &QWidget::close);
  addAction(quit);
  // The keys have a place from the start: Tab goes on from here.
  ButtonNew->setFocus();
}

void TFormMain::BuildBanner() {
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setFixedHeight(kBannerHeight);

  // Inside the panel's one-pixel bevel.
  Image1 = MakeBannerImage(Panel1, QRect(1, 1, 257, 47));

  // A bar of fixed size and place: it stays where it is when the frame is
  // resized, and holds its three buttons in one row.
  ToolBar1 = new QFrame(Panel1);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  ToolBar1->setGeometry(392, 2, 200, 40);
  // Ctrl+N, Ctrl+O and Ctrl+S belong to the window that has the keys, as in
  // every program of the desktop; a new window is Ctrl+Shift+N there, and a
  // second kind of child Ctrl+Shift+T (a new tab), T as in sTudy since
  // Ctrl+Shift+S saves as. The About box is the program's only help: F1.
  ButtonNew = AddToolButton("ButtonNew", QStringLiteral(" FlashCards "),
                            QStringLiteral("New/Edit Flashcard set"), 0,
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
  ButtonStudy =
      AddToolButton("ButtonStudy", QStringLiteral("Study"), QStringLiteral("Study Flashcard set"),
                    1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
  ButtonAbout = AddToolButton("ButtonAbout", QStringLiteral("About"),
                              QStringLiteral("About Mnemora"), 5, QKeySequence(Qt::Key_F1));
  Connect(ButtonNew, &QToolButton::clicked, this, &TFormMain::ButtonNewClick,
          "open an editor window");
  Connect(ButtonStudy, &QToolButton::clicked, this, &TFormMain::ButtonStudyClick,
          "open a study window");
  Connect(ButtonAbout, &QToolButton::clicked, this, &TFormMain::ButtonAboutClick,
          "show the About box");
}

QToolButton* TFormMain::AddToolButton(const char* name, const QString& caption, const QString& hint,
                                      int picture, const QKeySequence& keys) {
  const int index = static_cast<int>(ToolBar1->findChildren<QToolButton*>().size());
  auto* button = new QToolButton(ToolBar1);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(caption);
  SetCommandKey(*button, hint, keys);
  button->setIcon(ImageList1.at(static_cast<std::size_t>(picture)));
  button->setIconSize(QSize(16, 16));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setAutoRaise(true);
  // Tab reaches the buttons, so that the keyboard has a place before any
  // window is open; a click leaves the focus in the window it was in.
  button->setFocusPolicy(Qt::TabFocus);
  button->setGeometry(
      QRect(QPoint(kToolBarEdge + index * kToolButtonSize.width(), kToolBarEdge), kToolButtonSize));
  return button;
}

QMdiSubWindow* TFormMain::ShowChild(QWidget* form) {
  QMdiSubWindow* window = MdiArea->addSubWindow(new ChildHost(form), kChildFlags);
  window->setAttribute(Qt::WA_DeleteOnClose);
  // Tab would stop on the frame window itself when it comes round, and it
  // hands the focus on to its form's first control: a screen reader hears of
  // the frame last, though the keys go to the control. A click still makes it
  // the active window.
  window->setFocusPolicy(Qt::ClickFocus);
  GiveCloseKeys(*window);
  // A form that closes itself takes its frame window with it. Queued, so that
  // a frame window being deleted together with its form drops the call.
  connect(form, &QObject::destroyed, window, &QWidget::close, Qt::QueuedConnection);
  // When the frame has let go of the window, the keys may need a new place.
  connect(window, &QObject::destroyed, this, &TFormMain::KeepTheKeys, Qt::QueuedConnection);
  window->resize(window->sizeHint());
  const int step = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  window->move(CascadePosition(static_cast<int>(MdiArea->subWindowList().size()) - 1,
                               MdiArea->viewport()->size(), step));
  window->show();
  MdiArea->setActiveSubWindow(window);
  FocusFirstControl(form);
  return window;
}

// With the last child window gone, the keys go back to the tool bar, where
// they were at start-up, instead of nowhere.
void TFormMain::KeepTheKeys() {
  if (MdiArea->subWindowList().isEmpty() && !ToolBar1->isAncestorOf(focusWidget())) {
    ButtonNew->setFocus();
  }
}

void TFormMain::ButtonNewClick() {
  ++SetCounter;
  const QString name = QStringLiteral("FlashCardSet") + QString::number(SetCounter);
  ShowChild(std::make_unique<TFormNewSet>(this, name).release());
}

void TFormMain::ButtonStudyClick() { ShowChild(std::make_unique<TFormStudySet>(this).release()); }

void TFormMain::ButtonAboutClick() {
  const auto box = std::make_unique<TAboutBox>(this);
  Dialogs().Modal(*box);
}

void TFormMain::closeEvent(QCloseEvent* event) {
  for (QMdiSubWindow* window : MdiArea->subWindowList(QMdiArea::CreationOrder)) {
    auto* host = qobject_cast<ChildHost*>(window->widget());
    if (host != nullptr && !host->AgreesToClose()) {
      event->ignore();
      return;
    }
  }
  event->accept();
}

}  // namespace mnemora

#include "study/studywindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <optional>
#include <string>

#include "accent/accentkeys.h"
#include "cardbox/cardtextbox.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/formfont.h"
#include "platform/handlers.h"
#include "platform/memory.h"
#include "platform/pictures.h"
#include "platform/statusnote.h"
#include "study/studyoptions.h"
#include "study/studywindow_view.h"

namespace mnemora {
namespace {

constexpr QSize kClientSize(538, 373);
constexpr QRect kSmallFCFrontAt(416, 16, 113, 65);
constexpr QRect kSmallFCBackAt(416, 80, 113, 65);
constexpr QRect kGroupBoxOptionsAt(0, 216, 529, 129);
constexpr int kStatusBarHeight = 19;
const QColor kBackSideColor(253, 237, 219);
const QColor kNoteColor(63, 63, 63);

constexpr char kSetFileFilter[] = "Quendal Flash Card Set (*.qcd)|*.qcd";

QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

// The small boxes show the whole card in the card boxes' font, in bold.
QFont SmallBoxFont() { return Bold(CardBoxFont()); }

CardTextBox* MakeBox(QWidget* parent, const char* name, const QRect& geometry) {
  auto* box = MakeControl<CardTextBox>(parent, name, geometry);
  box->SetReadOnly(true);
  return box;
}

void SetTextColor(QWidget& widget, const QColor& color) {
  QPalette colours = widget.palette();
  colours.setColor(QPalette::WindowText, color);
  widget.setPalette(colours);
}

}  // namespace

TFormStudySet::TFormStudySet(QWidget* owner)
    : QWidget(owner), view_(std::make_unique<View>(*this)), session_(*view_) {
  setObjectName(QStringLiteral("FormStudySet"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(FormFont());
  setWindowTitle(QString::fromLatin1(kCaptionNoSet));
  BuildBoxes();
  BuildButtons();
  GroupBoxOptions = new StudyOptionsBox(this);
  GroupBoxOptions->setGeometry(kGroupBoxOptionsAt);
  GroupBoxOptions->setEnabled(false);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setAccessibleName(QStringLiteral("Status"));
  StatusPanel = new StatusNote(StatusBar1);
  StatusBar1->addWidget(StatusPanel, 1);
  SetTabOrder();
  resize(kClientSize);

  session_.SetAccentKeyDown(&AccentKeyDown);
  session_.FormCreate();
}

// The set goes with the window, however the window goes.
TFormStudySet::~TFormStudySet() {
  session_.FormClose();
  ReturnFreedMemoryLater();
}

void TFormStudySet::BuildBoxes() {
  FrontLabel = MakeLabel(this, "FrontLabel", {8, 8}, QStringLiteral("Front"));
  FrontLabel->setFont(Bold(FrontLabel->font()));
  FrontLabel->adjustSize();
  BackLabel = MakeLabel(this, "BackLabel", {208, 8}, QStringLiteral("Back"));
  BackLabel->setFont(Bold(BackLabel->font()));
  BackLabel->adjustSize();

  MemoFCFront = MakeBox(this, "MemoFCFront", {8, 24, 185, 113});
  MemoFCBack = MakeBox(this, "MemoFCBack", {208, 24, 177, 113});
  MemoFCBack->SetBackgroundColor(kBackSideColor);
  // The big boxes are named by the labels above them.
  MemoFCFront->setAccessibleName(FrontLabel->text());
  MemoFCBack->setAccessibleName(BackLabel->text());
  BindKeys(*MemoFCFront, Side::Front);
  BindKeys(*MemoFCBack, Side::Back);

  LblKeys = MakeLabel(this, "LblKeys", {10, 144},
                      QStringLiteral("For special characters such as 'á', type 'a' and press "
                                     "CTRL+UP"));
  lbl1 = MakeLabel(this, "lbl1", {10, 160},
                   QStringLiteral("To insert a carriage return, hold Shift while pressing Enter."));
  SetTextColor(*LblKeys, kNoteColor);
  SetTextColor(*lbl1, kNoteColor);

  SmallFCFront = MakeBox(this, "SmallFCFront", kSmallFCFrontAt);
  SmallFCFront->setFont(SmallBoxFont());
  SmallFCFront->setToolTip(QStringLiteral("Front of Flashcard"));
  SmallFCFront->setAccessibleName(SmallFCFront->toolTip());
  SmallFCBack = MakeBox(this, "SmallFCBack", kSmallFCBackAt);
  SmallFCBack->setFont(SmallBoxFont());
  SmallFCBack->SetBackgroundColor(kBackSideColor);
  SmallFCBack->SetFontColor(QColor(255, 0, 0));
  // It has no hint of its own; its twin's hint tells which side it shows.
  SmallFCBack->setAccessibleName(QStringLiteral("Back of Flashcard"));
}

void TFormStudySet::BuildButtons() {
  ButtonStart =
      MakePushButton(this, "ButtonStart", {8, 184, 75, 22}, QStringLiteral("Start Session"));
  ButtonStart->setEnabled(false);
  Connect(ButtonStart, &QPushButton::clicked, this, &TFormStudySet::ButtonStartClick,
          "start the session");

  // A picture button that leaves the keyboard focus where it is.
  ButtonLoadSet = MakeControl<QToolButton>(this, "ButtonLoadSet", {96, 184, 23, 22});
  ButtonLoadSet->setIcon(Picture(PictureId::OpenSet));
  ButtonLoadSet->setIconSize(QSize(16, 16));
  ButtonLoadSet->setFocusPolicy(Qt::NoFocus);
  const QString hint = QStringLiteral("Open set to study");
  SetCommandKey(*ButtonLoadSet, hint, QKeySequence(Qt::CTRL | Qt::Key_O));
  ButtonLoadSet->setAccessibleName(hint);
  Connect(ButtonLoadSet, &QToolButton::clicked, this, &TFormStudySet::ButtonLoadSetClick,
          "open a set");
}

void TFormStudySet::BindKeys(CardTextBox& box, Side side) {
  box.OnKeyDown = [this, side](CardTextBox&, VirtualKey& key, ShiftState shift) {
    session_.MemoFCKeyDown(side, key, shift);
  };
  box.OnKeyPress = [this, side](CardTextBox&, char& key) {
    session_.MemoFCFrontKeyPress(side, key);
  };
  box.OnKeyUp = [this, side](CardTextBox&, VirtualKey& key, ShiftState shift) {
    session_.MemoFCKeyUp(side, key, shift);
  };
  box.SetEnterAction("check this answer");
}

// Disabled controls drop out of the order by themselves.
void TFormStudySet::SetTabOrder() {
  QWidget* const order[] = {ButtonStart,
                            MemoFCFront,
                            MemoFCBack,
                            GroupBoxOptions->CheckBoxShowFront,
                            GroupBoxOptions->RightEdit,
                            GroupBoxOptions->WrongEdit,
                            GroupBoxOptions->CheckBoxPunish,
                            GroupBoxOptions->CheckBoxAuto,
                            GroupBoxOptions->cbxShuffle,
                            SmallFCBack,
                            SmallFCFront};
  for (std::size_t i = 1; i < std::size(order); ++i) {
    QWidget::setTabOrder(order[i - 1], order[i]);
  }
  SetFirstControl(*this, *order[0]);
}

void TFormStudySet::ButtonStartClick() { session_.ButtonStartClick(StartSender::Button); }

void TFormStudySet::ButtonLoadSetClick() {
  const std::optional<QString> chosen = Dialogs().File(
      {FileRequest::Mode::Open, this, QString::fromLatin1(kSetFileFilter), {}, OpenDlg1FileName});
  std::optional<std::string> path;
  if (chosen) {
    OpenDlg1FileName = *chosen;
    path = QFile::encodeName(*chosen).toStdString();
  }
  session_.ButtonLoadSetClick(path);
  if (chosen) Dialogs().NoteSetFile(*chosen);
}

// A question that fails has been reported and keeps the window.
void TFormStudySet::closeEvent(QCloseEvent* event) {
  bool may_close = false;
  const bool asked = Guard("close this window", [&] {
    may_close = session_.FormCloseQuery(
        [this](std::string_view question) { return AskToContinue(question); });
  });
  event->setAccepted(asked && may_close);
}

CloseAnswer TFormStudySet::AskToContinue(std::string_view question) {
  const QMessageBox::StandardButton answer = Dialogs().Message(
      {this, QString::fromLatin1(kCloseQuestionTitle),
       QString::fromUtf8(question.data(), static_cast<qsizetype>(question.size())),
       QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       QMessageBox::Yes});
  switch (answer) {
    case QMessageBox::Yes:
      return CloseAnswer::Yes;
    case QMessageBox::No:
      return CloseAnswer::No;
    case QMessageBox::Cancel:
      return CloseAnswer::Cancel;
    default:
      return CloseAnswer::None;
  }
}

// The small boxes keep to the top right corner; the options and the status bar
// take the whole width.
void TFormStudySet::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int grown = width() - kClientSize.width();
  SmallFCFront->move(kSmallFCFrontAt.topLeft() + QPoint(grown, 0));
  SmallFCBack->move(kSmallFCBackAt.topLeft() + QPoint(grown, 0));
  GroupBoxOptions->resize(kGroupBoxOptionsAt.width() + grown, kGroupBoxOptionsAt.height());
  StatusBar1->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
}

}  // namespace mnemora

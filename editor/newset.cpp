#include "editor/newset.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "accent/accentkeys.h"
#include "cardbox/cardtextbox.h"
#include "cards/trim.h"
#include "editor/cardlistmodel.h"
#include "editor/cardlistview.h"
#include "editor/cardrules.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/formfont.h"
#include "platform/handlers.h"
#include "platform/memory.h"
#include "platform/pictures.h"

namespace mnemora {
namespace {

// The client size the window is laid out for; the controls anchored to the
// right follow its width from there.
constexpr QSize kClientSize(449, 309);
constexpr QRect kListPlace(192, 16, 249, 185);
constexpr QRect kUpPlace(305, 208, 65, 19);
constexpr QRect kDownPlace(375, 208, 65, 19);
constexpr int kPanelHeight = 31;

const QColor kBackBoxColour(253, 237, 219);

// What the list's commands are called in the error box when memory runs out:
// "Not enough memory to add this card".
constexpr char kAddCard[] = "add this card";
constexpr char kDeleteCard[] = "delete this card";
constexpr char kMoveCard[] = "move this card";
const QColor kHintTextColour(63, 63, 63);

QPushButton* MakeButton(QWidget* parent, const char* name, const QRect& place, const char* text,
                        const char* hint) {
  auto* button = MakePushButton(parent, name, place, QString::fromLatin1(text));
  button->setToolTip(QString::fromLatin1(hint));
  return button;
}

QLabel* MakeHintLabel(QWidget* parent, const char* name, const QRect& place, const QString& text) {
  auto* label = MakeControl<QLabel>(parent, name, place);
  label->setText(text);
  // The places were measured for a narrower font; the label grows to its text
  // as a label sized to its text would.
  label->resize(std::max(place.width(), label->sizeHint().width()), place.height());
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, kHintTextColour);
  label->setPalette(colours);
  return label;
}

}  // namespace

TFormNewSet::TFormNewSet(QWidget* owner, const QString& name)
    : QWidget(owner), cards_(new CardListModel(this)) {
  setObjectName(QStringLiteral("FormNewSet"));
  setFont(FormFont());
  BuildCardControls();
  BuildList();
  BuildFilePanel();
  setTabOrder(MemoFCFront, MemoFCBack);
  setTabOrder(MemoFCBack, ButtonAdd);
  setTabOrder(ButtonAdd, FlashCardListBox);
  setTabOrder(FlashCardListBox, ButtonDelete);
  setTabOrder(ButtonDelete, ButtonUp);
  setTabOrder(ButtonUp, ButtonDown);
  SetFirstControl(*this, *MemoFCFront);
  resize(kClientSize);

  set_name_ = name;
  setWindowTitle(set_name_);
  default_name_ = name;
  FormClose();
}

// The cards go with the list after this; their memory goes back to the system.
TFormNewSet::~TFormNewSet() { ReturnFreedMemoryLater(); }

void TFormNewSet::BuildCardControls() {
  MemoFCFront = MakeControl<CardTextBox>(this, "MemoFCFront", QRect(16, 16, 169, 89));
  MemoFCFront->setToolTip(QStringLiteral("Front of Flashcard"));
  MemoFCFront->setAccessibleName(MemoFCFront->toolTip());
  MemoFCFront->setFont(CardBoxFont());
  MemoFCFront->OnKeyDown = std::bind_front(&TFormNewSet::MemoFCFrontKeyDown, this);
  MemoFCFront->OnKeyPress = std::bind_front(&TFormNewSet::MemoFCFrontKeyPress, this);

  MemoFCBack = MakeControl<CardTextBox>(this, "MemoFCBack", QRect(16, 112, 169, 89));
  MemoFCBack->setToolTip(QStringLiteral("Back of FlashCard"));
  MemoFCBack->setAccessibleName(MemoFCBack->toolTip());
  MemoFCBack->setFont(CardBoxFont());
  MemoFCBack->SetBackgroundColor(kBackBoxColour);
  MemoFCBack->OnKeyDown = std::bind_front(&TFormNewSet::MemoFCBackKeyDown, this);
  MemoFCBack->OnKeyPress = std::bind_front(&TFormNewSet::MemoFCBackKeyPress, this);
  MemoFCBack->OnKeyUp = std::bind_front(&TFormNewSet::MemoFCBackKeyUp, this);
  MemoFCBack->SetEnterAction(kAddCard);

  ButtonAdd = MakeButton(this, "ButtonAdd", QRect(16, 208, 75, 25), "Add to Set", "");
  Connect(ButtonAdd, &QPushButton::clicked, this, &TFormNewSet::ButtonAddClick, kAddCard);

  LblKeys = MakeHintLabel(
      this, "LblKeys", QRect(16, 240, 297, 13),
      QStringLiteral("For special characters such as '\u00E1', type 'a' and press CTRL+UP"));
  lbl1 = MakeHintLabel(
      this, "lbl1", QRect(16, 256, 271, 13),
      QStringLiteral("To insert a carriage return, hold Shift while pressing Enter."));
}

void TFormNewSet::BuildList() {
  FlashCardListBox = MakeControl<CardListView>(this, "FlashCardListBox", kListPlace);
  FlashCardListBox->setModel(cards_);
  // The list has neither label nor hint; a screen reader still has to call it something.
  FlashCardListBox->setAccessibleName(QStringLiteral("Cards of the set"));
  Connect(FlashCardListBox, &CardListView::LineChosen, this, &TFormNewSet::FlashCardListBoxClick,
          "show this card");

  ButtonDelete = MakeButton(this, "ButtonDelete", QRect(192, 208, 89, 19), "Delete Card (s)",
                            "Delete current flashcard");
  ButtonUp = MakeButton(this, "ButtonUp", kUpPlace, "Move up", "Move flashcard up");
  ButtonDown = MakeButton(this, "ButtonDown", kDownPlace, "Move down", "");
  Connect(ButtonDelete, &QPushButton::clicked, this, &TFormNewSet::ButtonDeleteClick, kDeleteCard);
  Connect(ButtonUp, &QPushButton::clicked, this, &TFormNewSet::ButtonUpClick, kMoveCard);
  Connect(ButtonDown, &QPushButton::clicked, this, &TFormNewSet::ButtonDownClick, kMoveCard);

  FlashCardPopup = new QMenu(this);
  FlashCardPopup->setObjectName(QStringLiteral("FlashCardPopup"));
  auto add = [this](const char* name, const char* caption, const QKeySequence& keys) {
    QAction* action = FlashCardPopup->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    // The shortcuts belong to the list: elsewhere Del and Ctrl+D edit text.
    action->setShortcutContext(Qt::WidgetShortcut);
    FlashCardListBox->addAction(action);
    return action;
  };
  MoveUp1 = add("MoveUp1", "Move Up", QKeySequence(Qt::CTRL | Qt::Key_U));
  MoveDown1 = add("MoveDown1", "Move Down", QKeySequence(Qt::CTRL | Qt::Key_D));
  N1 = FlashCardPopup->addSeparator();
  N1->setObjectName(QStringLiteral("N1"));
  Delete1 = add("Delete1", "Delete", QKeySequence(Qt::Key_Delete));
  Connect(MoveUp1, &QAction::triggered, this, &TFormNewSet::ButtonUpClick, kMoveCard);
  Connect(MoveDown1, &QAction::triggered, this, &TFormNewSet::ButtonDownClick, kMoveCard);
  Connect(Delete1, &QAction::triggered, this, &TFormNewSet::ButtonDeleteClick, kDeleteCard);

  FlashCardListBox->setContextMenuPolicy(Qt::CustomContextMenu);
  Connect(FlashCardListBox, &QWidget::customContextMenuRequested, this,
          &TFormNewSet::ShowFlashCardPopup, "open the list's menu");
  // The items' state also guards their shortcuts, so it follows the selection
  // and not only the last time the menu opened.
  Connect(FlashCardListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TFormNewSet::FlashCardPopupPopup, "select this card");
  FlashCardPopupPopup();
}

void TFormNewSet::ShowFlashCardPopup(const QPoint& at) {
  FlashCardPopupPopup();
  FlashCardPopup->popup(FlashCardListBox->viewport()->mapToGlobal(at));
}

void TFormNewSet::BuildFilePanel() {
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  ButtonNew = AddSpeedButton("ButtonNew", 8, QStringLiteral("New Set"), PictureId::NewSet,
                             QKeySequence(Qt::CTRL | Qt::Key_N));
  ButtonLoadSet = AddSpeedButton("ButtonLoadSet", 32, QStringLiteral("Open Set"),
                                 PictureId::OpenSet, QKeySequence(Qt::CTRL | Qt::Key_O));
  ButtonSaveSet = AddSpeedButton("ButtonSaveSet", 56, QStringLiteral("Save Set..."),
                                 PictureId::SaveSet, QKeySequence(Qt::CTRL | Qt::Key_S));
  btnSaveAs = AddSpeedButton("btnSaveAs", 80, QStringLiteral("Save Set As..."),
                             PictureId::SaveSetAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  // Opens and saves name their file when memory runs out (see NamingTheFileIfMemoryRunsOut);
  // these name the rest: the prompt to save first, the dialogs, emptying the window.
  Connect(ButtonNew, &QToolButton::clicked, this, &TFormNewSet::ButtonNewClick, "start a new set");
  Connect(ButtonLoadSet, &QToolButton::clicked, this, &TFormNewSet::ButtonLoadSetClick,
          "open a set");
  Connect(ButtonSaveSet, &QToolButton::clicked, this, &TFormNewSet::ButtonSaveSetClick,
          "save the set");
  Connect(btnSaveAs, &QToolButton::clicked, this, &TFormNewSet::btnSaveAsClick, "save the set");
}

// Speed buttons: a picture, a hint and a key, and never the keyboard focus.
QToolButton* TFormNewSet::AddSpeedButton(const char* name, int left, const QString& hint,
                                         PictureId picture, const QKeySequence& keys) {
  auto* button = MakeControl<QToolButton>(Panel1, name, QRect(left, 4, 23, 22));
  SetCommandKey(*button, hint, keys);
  // A picture alone says nothing to a screen reader: the hint names the button.
  button->setAccessibleName(hint);
  button->setIcon(Picture(picture));
  button->setIconSize(QSize(16, 16));
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

void TFormNewSet::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FollowWidth();
}

// The list widens with the window, the move buttons keep their distance from
// its right edge, and the file panel stays at its bottom.
void TFormNewSet::FollowWidth() {
  const int wider = width() - kClientSize.width();
  FlashCardListBox->setGeometry(kListPlace.adjusted(0, 0, wider, 0));
  ButtonUp->setGeometry(kUpPlace.translated(wider, 0));
  ButtonDown->setGeometry(kDownPlace.translated(wider, 0));
  Panel1->setGeometry(0, height() - kPanelHeight, width(), kPanelHeight);
}

void TFormNewSet::SetModified(bool modified) {
  if (modified == modified_) return;
  modified_ = modified;
  QString caption = windowTitle();
  if (modified) {
    caption += u'*';
  } else if (caption.endsWith(u'*')) {
    caption.chop(1);
  }
  setWindowTitle(caption);
}

void TFormNewSet::ButtonAddClick() {
  MemoFCFront->setFocus();
  // Read where the boxes keep them: sides of a gigabyte are not copied twice
  // on their way into the card line.
  const std::string_view front = MemoFCFront->TextView();
  const std::string_view back = MemoFCBack->TextView();
  if (TrimText(front).empty() || TrimText(back).empty()) {
    ShowMessage(this, QStringLiteral("Please enter text on both sides of the flashcard"));
    return;
  }
  cards_->Add(ComposeCardLine(front, back));
  MemoFCFront->Clear();
  MemoFCBack->Clear();
  SetModified(true);
}

void TFormNewSet::ButtonDeleteClick() {
  int row = FlashCardListBox->SelectedRow();
  if (row < 0) return;
  cards_->Delete(row);
  SetModified(true);
  // The line that moved up into the gap, or the new last line.
  row = std::min(row, cards_->Count() - 1);
  FlashCardListBox->SelectRow(row);
}

void TFormNewSet::ButtonUpClick() {
  const int row = FlashCardListBox->SelectedRow();
  if (row <= 0) return;
  cards_->Move(row, row - 1);
  SetModified(true);
  FlashCardListBox->SelectRow(row - 1);
}

void TFormNewSet::ButtonDownClick() {
  const int row = FlashCardListBox->SelectedRow();
  if (row < 0 || row >= cards_->Count() - 1) return;
  cards_->Move(row, row + 1);
  SetModified(true);
  FlashCardListBox->SelectRow(row + 1);
}

void TFormNewSet::FlashCardListBoxClick() {
  const int row = FlashCardListBox->SelectedRow();
  if (row < 0) return;
  CardSides sides = SplitCardLineForEditing(cards_->Line(row));
  // Both boxes are made ready before either changes, so that a card too large
  // for the memory left leaves both as they were; each takes its side's bytes
  // as they are.
  CardTextBox::Prepared back = MemoFCBack->PrepareText(std::move(sides.back));
  CardTextBox::Prepared front = MemoFCFront->PrepareText(std::move(sides.front));
  MemoFCBack->PutText(std::move(back));
  MemoFCFront->PutText(std::move(front));
}

void TFormNewSet::FlashCardPopupPopup() {
  const bool selected = FlashCardListBox->SelectedRow() >= 0;
  Delete1->setEnabled(selected);
  MoveUp1->setEnabled(selected);
  MoveDown1->setEnabled(selected);
}

void TFormNewSet::MemoFCFrontKeyDown(CardTextBox& sender, VirtualKey& key, ShiftState shift) {
  AccentKeyDown(sender, key, shift);
}

void TFormNewSet::MemoFCFrontKeyPress(CardTextBox& sender, char& key) {
  sender.SetTag(static_cast<signed char>(key));
}

// Enter adds the card; Shift+Enter breaks the line.
void TFormNewSet::MemoFCBackKeyDown(CardTextBox& sender, VirtualKey& key, ShiftState shift) {
  MemoFCFrontKeyDown(sender, key, shift);
  if (key != kKeyReturn || shift.shift) return;
  MemoFCBack->SetTag(0);
  ButtonAddClick();
  MemoFCBack->Clear();
  key = 0;
}

// The carriage return of the Enter that added the card arrives after the box
// was emptied; a Tag of 0 says so. Until another character is typed, the same
// holds for Shift+Enter.
void TFormNewSet::MemoFCBackKeyPress(CardTextBox& sender, char& key) {
  if (key == '\r' && sender.Tag() == 0) key = 0;
  sender.SetTag(static_cast<signed char>(key));
}

void TFormNewSet::MemoFCBackKeyUp(CardTextBox&, VirtualKey& key, ShiftState) {
  if (key == kKeyReturn) key = 0;
}

void TFormNewSet::closeEvent(QCloseEvent* event) {
  // A save that fails in the prompt has been reported and keeps the window.
  bool can_close = true;
  event->setAccepted(Guard("close this window", [&] { FormCloseQuery(can_close); }) && can_close);
}

// Closing frees the window and its cards. Qt decides that before the close.
void TFormNewSet::FormClose() { setAttribute(Qt::WA_DeleteOnClose); }

}  // namespace mnemora

#include "study/studyoptions.h"

#include <qdrawutil.h>
#include <QCheckBox>
#include <QPainter>
#include <QProgressBar>
#include <QSpinBox>
#include <QStyle>
#include <algorithm>
#include <initializer_list>
#include <limits>

#include "platform/controls.h"

namespace mnemora {
namespace {

// Between a title and its count, and between a count and the next title.
constexpr int kTitleGap = 3;
constexpr int kCountGap = 8;

// The group is locked for the whole of a session, which is when the score
// matters: its texts keep their colours, and only the options look unavailable.
// A label's text as the name of what stands beside it: "Right: " names "Right".
QString NameFrom(const QLabel& label) {
  QString name = label.text().trimmed();
  if (name.endsWith(u':')) name.chop(1);
  return name;
}

void KeepReadableWhenDisabled(QWidget& widget) {
  QPalette colours = widget.palette();
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) {
    colours.setColor(QPalette::Disabled, role, colours.color(QPalette::Active, role));
  }
  widget.setPalette(colours);
}

}  // namespace

StudyOptionsBox::StudyOptionsBox(QWidget* parent) : QGroupBox(QStringLiteral("Options"), parent) {
  setObjectName(QStringLiteral("GroupBoxOptions"));
  CheckBoxShowFront =
      AddOption("CheckBoxShowFront", {32, 24, 137, 17}, QStringLiteral("See front, guess back"));
  CheckBoxShowFront->setToolTip(QStringLiteral("if this is unchecked, you will see back side"));
  CheckBoxPunish =
      AddOption("CheckBoxPunish", {32, 48, 113, 17}, QStringLiteral("Punish when wrong"));
  CheckBoxAuto = AddOption("CheckBoxAuto", {32, 72, 121, 17}, QStringLiteral("Automatic Learning"));
  cbxShuffle = AddOption("cbxShuffle", {32, 96, 97, 17}, QStringLiteral("Shuffle cards"));

  // The layout's places leave a count room for three digits: each count and
  // title stands right of the one before it, with room for seven digits (up
  // to 9,999,999 cards) in each count.
  const int count_width = fontMetrics().horizontalAdvance(QStringLiteral("0000000"));
  const auto after = [](const QLabel& label, int gap) {
    return label.geometry().right() + 1 + gap;
  };
  Label5 = MakeLabel(this, "Label5", {256, 16}, QStringLiteral("Current:"));
  LabelCurrent =
      MakeLabel(this, "LabelCurrent", {std::max(296, after(*Label5, kTitleGap)), 16}, QString());
  Label3 =
      MakeLabel(this, "Label3", {std::max(320, LabelCurrent->x() + count_width + kCountGap), 16},
                QStringLiteral("Total Cards:"));
  LabelTotalCards =
      MakeLabel(this, "LabelTotalCards", {std::max(384, after(*Label3, kTitleGap)), 16}, QString());
  SetCurrent(QString());
  SetTotalCards(QString());
  Label2 = MakeLabel(this, "Label2", {264, 40}, QStringLiteral("Right: "));
  RightEdit = AddCounter("RightEdit", {304, 32, 49, 22}, QStringLiteral("Flashcards you got right"),
                         *Label2);
  Label1 = MakeLabel(this, "Label1", {264, 64}, QStringLiteral("Wrong: "));
  WrongEdit = AddCounter("WrongEdit", {304, 56, 49, 22}, QStringLiteral("Flashcards you got wrong"),
                         *Label1);
  Label4 = MakeLabel(this, "Label4", {264, 88}, QStringLiteral("Percent Correct"));
  AddGauge();
  GaugeRight->setAccessibleName(NameFrom(*Label4));
  for (QWidget* score :
       std::initializer_list<QWidget*>{Label5, LabelCurrent, Label3, LabelTotalCards, Label2,
                                       RightEdit, Label1, WrongEdit, Label4}) {
    KeepReadableWhenDisabled(*score);
  }
}

QCheckBox* StudyOptionsBox::AddOption(const char* name, const QRect& geometry,
                                      const QString& text) {
  auto* option = MakeControl<QCheckBox>(this, name, geometry);
  option->setText(text);
  // This style's tick box takes more room than the layout allowed for; the text
  // must not be cut.
  option->resize(std::max(geometry.width(), option->sizeHint().width()), geometry.height());
  return option;
}

// The counters only show the score: the user cannot change them.
void StudyOptionsBox::SetCurrent(const QString& caption) {
  SetCount(*LabelCurrent, *Label5, caption);
}

void StudyOptionsBox::SetTotalCards(const QString& caption) {
  SetCount(*LabelTotalCards, *Label3, caption);
}

void StudyOptionsBox::SetCount(QLabel& count, const QLabel& title, const QString& caption) {
  SetLabelCaption(count, caption);
  count.setAccessibleName((title.text() + u' ' + caption).trimmed());
}

QSpinBox* StudyOptionsBox::AddCounter(const char* name, const QRect& geometry, const QString& hint,
                                      const QLabel& title) {
  auto* counter = MakeControl<QSpinBox>(this, name, geometry);
  counter->setAccessibleName(NameFrom(title));
  counter->setRange(0, std::numeric_limits<int>::max());
  counter->setReadOnly(true);
  counter->setEnabled(false);
  counter->setToolTip(hint);
  return counter;
}

// A black bar on white with the value and a percent sign in the middle.
void StudyOptionsBox::AddGauge() {
  GaugeRight = MakeControl<QProgressBar>(this, "GaugeRight", {264, 101, 100, 20});
  GaugeRight->setRange(0, 100);
  GaugeRight->setValue(0);
  GaugeRight->setFormat(QStringLiteral("%p%"));
  GaugeRight->setTextVisible(true);
  GaugeRight->setAlignment(Qt::AlignCenter);
  QPalette colours = GaugeRight->palette();
  colours.setColor(QPalette::Base, Qt::white);
  colours.setColor(QPalette::Window, Qt::white);
  colours.setColor(QPalette::Highlight, Qt::black);
  colours.setColor(QPalette::Text, Qt::black);
  colours.setColor(QPalette::WindowText, Qt::black);
  colours.setColor(QPalette::HighlightedText, Qt::white);
  GaugeRight->setPalette(colours);
}

// An etched frame through the middle of the title, as the layout expects: the
// labels at the top of the group then sit inside the frame, not on its line.
void StudyOptionsBox::paintEvent(QPaintEvent*) {
  constexpr int kTitleLeft = 8;
  constexpr int kTitlePadding = 2;
  QPainter painter(this);
  const QFontMetrics metrics = fontMetrics();
  qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true);
  const QRect label(kTitleLeft, 0, metrics.horizontalAdvance(title()) + 2 * kTitlePadding,
                    metrics.height());
  painter.fillRect(label, palette().brush(QPalette::Window));
  style()->drawItemText(&painter, label, Qt::AlignCenter, palette(), isEnabled(), title(),
                        QPalette::WindowText);
}

}  // namespace mnemora

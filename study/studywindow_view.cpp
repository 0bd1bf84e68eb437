#include "study/studywindow_view.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include "cardbox/cardtextbox.h"
#include "platform/dialogs.h"
#include "platform/statusnote.h"
#include "study/studyoptions.h"

namespace mnemora {
namespace {

// Status texts, numbers and messages are plain ASCII.
QString Ascii(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QColor ColorOf(FontColor color) {
  return color == FontColor::Red ? QColor(255, 0, 0) : QColor(0, 0, 0);
}

}  // namespace

void TFormStudySet::View::SetStatusText(std::string_view text) {
  form_.StatusPanel->Show(Ascii(text));
}

int TFormStudySet::View::RightEditValue() const {
  return form_.GroupBoxOptions->RightEdit->value();
}

void TFormStudySet::View::SetRightEditValue(int value) {
  form_.GroupBoxOptions->RightEdit->setValue(value);
}

int TFormStudySet::View::WrongEditValue() const {
  return form_.GroupBoxOptions->WrongEdit->value();
}

void TFormStudySet::View::SetWrongEditValue(int value) {
  form_.GroupBoxOptions->WrongEdit->setValue(value);
}

void TFormStudySet::View::SetGaugeRightProgress(int percent) {
  form_.GroupBoxOptions->GaugeRight->setValue(percent);
}

void TFormStudySet::View::SetLabelCurrentCaption(std::string_view caption) {
  form_.GroupBoxOptions->SetCurrent(Ascii(caption));
}

void TFormStudySet::View::SetLabelTotalCardsCaption(std::string_view caption) {
  form_.GroupBoxOptions->SetTotalCards(Ascii(caption));
}

CardBox& TFormStudySet::View::MemoFCFront() { return *form_.MemoFCFront; }
CardBox& TFormStudySet::View::MemoFCBack() { return *form_.MemoFCBack; }
CardBox& TFormStudySet::View::SmallFCFront() { return *form_.SmallFCFront; }
CardBox& TFormStudySet::View::SmallFCBack() { return *form_.SmallFCBack; }

void TFormStudySet::View::SetSmallFCFrontColor(FontColor color) {
  form_.SmallFCFront->SetFontColor(ColorOf(color));
}

void TFormStudySet::View::SetSmallFCBackColor(FontColor color) {
  form_.SmallFCBack->SetFontColor(ColorOf(color));
}

void TFormStudySet::View::FocusMemoFCFront() { form_.MemoFCFront->setFocus(); }
void TFormStudySet::View::FocusMemoFCBack() { form_.MemoFCBack->setFocus(); }

void TFormStudySet::View::SetButtonStartEnabled(bool enabled) {
  form_.ButtonStart->setEnabled(enabled);
}

void TFormStudySet::View::SetGroupBoxOptionsEnabled(bool enabled) {
  form_.GroupBoxOptions->setEnabled(enabled);
}

bool TFormStudySet::View::CheckBoxShowFrontTicked() const {
  return form_.GroupBoxOptions->CheckBoxShowFront->isChecked();
}

bool TFormStudySet::View::CheckBoxAutoTicked() const {
  return form_.GroupBoxOptions->CheckBoxAuto->isChecked();
}

bool TFormStudySet::View::cbxShuffleTicked() const {
  return form_.GroupBoxOptions->cbxShuffle->isChecked();
}

void TFormStudySet::View::ShowMessage(std::string_view text) {
  mnemora::ShowMessage(&form_, Ascii(text));
}

// The caption holds a file name, in UTF-8.
std::string TFormStudySet::View::Caption() const { return form_.windowTitle().toStdString(); }

void TFormStudySet::View::SetCaption(std::string_view caption) {
  form_.setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

}  // namespace mnemora

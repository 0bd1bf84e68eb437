#pragma once

#include "study/study_view.h"
#include "study/studywindow.h"

namespace mnemora {

// What the session reads and writes, on the real controls.
class TFormStudySet::View final : public StudyView {
 public:
  explicit View(TFormStudySet& form) : form_(form) {}

  void SetStatusText(std::string_view text) override;
  int RightEditValue() const override;
  void SetRightEditValue(int value) override;
  int WrongEditValue() const override;
  void SetWrongEditValue(int value) override;
  void SetGaugeRightProgress(int percent) override;
  void SetLabelCurrentCaption(std::string_view caption) override;
  void SetLabelTotalCardsCaption(std::string_view caption) override;
  CardBox& MemoFCFront() override;
  CardBox& MemoFCBack() override;
  CardBox& SmallFCFront() override;
  CardBox& SmallFCBack() override;
  void SetSmallFCFrontColor(FontColor color) override;
  void SetSmallFCBackColor(FontColor color) override;
  void FocusMemoFCFront() override;
  void FocusMemoFCBack() override;
  void SetButtonStartEnabled(bool enabled) override;
  void SetGroupBoxOptionsEnabled(bool enabled) override;
  bool CheckBoxShowFrontTicked() const override;
  bool CheckBoxAutoTicked() const override;
  bool cbxShuffleTicked() const override;
  void ShowMessage(std::string_view text) override;
  std::string Caption() const override;
  void SetCaption(std::string_view caption) override;

 private:
  TFormStudySet& form_;
};

}  // namespace mnemora

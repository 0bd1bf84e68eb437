#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "accent/cardbox.h"
#include "study/session.h"
#include "study/study_view.h"

namespace mnemora::testing {

// A text box as the window's box behaves: setting the text puts the caret at the
// start; typing goes in at the caret unless the box is read-only.
class FakeCardBox final : public CardBox {
 public:
  int Tag() const override { return tag_; }
  void SetTag(int tag) override { tag_ = tag; }
  bool ReadOnly() const override { return read_only_; }
  void SetReadOnly(bool read_only) override { read_only_ = read_only; }
  std::string Text() const override { return text_; }
  void SetText(std::string_view text) override {
    text_ = text;
    caret_ = 0;
  }
  int SelStart() const override { return caret_; }
  void SetSelStart(int position) override {
    caret_ = std::clamp(position, 0, static_cast<int>(text_.size()));
  }

  // What the box does with a character that reached it: CR becomes a line
  // break, Backspace removes the byte before the caret, 0 was dropped.
  void Receive(char c) {
    if (read_only_ || c == 0) return;
    if (c == '\b') {
      if (caret_ > 0) text_.erase(static_cast<std::size_t>(--caret_), 1);
      return;
    }
    const std::string typed = c == '\r' ? std::string("\r\n") : std::string(1, c);
    text_.insert(static_cast<std::size_t>(caret_), typed);
    caret_ += static_cast<int>(typed.size());
  }

 private:
  int tag_ = 0;
  bool read_only_ = false;
  std::string text_;
  int caret_ = 0;
};

// The study window's controls as plain values, in their state when the window opens.
class FakeStudyView final : public StudyView {
 public:
  FakeStudyView() {
    memo_front.SetReadOnly(true);
    memo_back.SetReadOnly(true);
    small_front.SetReadOnly(true);
    small_back.SetReadOnly(true);
  }

  void SetStatusText(std::string_view text) override { status = text; }
  int RightEditValue() const override { return right; }
  void SetRightEditValue(int value) override { right = value; }
  int WrongEditValue() const override { return wrong; }
  void SetWrongEditValue(int value) override { wrong = value; }
  void SetGaugeRightProgress(int percent) override { gauge = percent; }
  void SetLabelCurrentCaption(std::string_view caption) override { label_current = caption; }
  void SetLabelTotalCardsCaption(std::string_view caption) override { label_total = caption; }
  CardBox& MemoFCFront() override { return memo_front; }
  CardBox& MemoFCBack() override { return memo_back; }
  CardBox& SmallFCFront() override { return small_front; }
  CardBox& SmallFCBack() override { return small_back; }
  void SetSmallFCFrontColor(FontColor color) override { small_front_color = color; }
  void SetSmallFCBackColor(FontColor color) override { small_back_color = color; }
  void FocusMemoFCFront() override { focused.emplace_back("MemoFCFront"); }
  void FocusMemoFCBack() override { focused.emplace_back("MemoFCBack"); }
  void SetButtonStartEnabled(bool enabled) override { start_enabled = enabled; }
  void SetGroupBoxOptionsEnabled(bool enabled) override { options_enabled = enabled; }
  bool CheckBoxShowFrontTicked() const override { return show_front; }
  bool CheckBoxAutoTicked() const override { return automatic; }
  bool cbxShuffleTicked() const override { return shuffle; }
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  std::string Caption() const override { return caption; }
  void SetCaption(std::string_view text) override { caption = text; }

  FakeCardBox& Memo(Side side) { return side == Side::Front ? memo_front : memo_back; }

  std::string status;
  int right = 0;
  int wrong = 0;
  int gauge = 0;
  std::string label_current;
  std::string label_total;
  FakeCardBox memo_front;
  FakeCardBox memo_back;
  FakeCardBox small_front;
  FakeCardBox small_back;
  FontColor small_front_color = FontColor::Black;
  FontColor small_back_color = FontColor::Red;
  bool start_enabled = false;
  bool options_enabled = false;
  bool show_front = false;
  bool automatic = false;
  bool shuffle = false;
  std::vector<std::string> messages;
  // The boxes the focus was moved into, in order.
  std::vector<std::string> focused;
  std::string caption = "Study Set";
};

}  // namespace mnemora::testing

#pragma once

#include <string>
#include <string_view>

#include "accent/cardbox.h"

namespace mnemora {

// The two colours the small boxes are painted in: red marks the side that was
// answered wrongly.
enum class FontColor { Black, Red };

// What the study session needs of its window: one operation per control it
// touches, so the window stays a thin shell and tests drive the session through
// a fake. Counters live in the spin edits and are read back from them. Texts of
// the boxes are Windows-1252 bytes; status texts, captions and messages are ASCII,
// except the window caption, which holds a file name and is UTF-8.
class StudyView {
 public:
  // The first panel of StatusBar1.
  virtual void SetStatusText(std::string_view text) = 0;

  virtual int RightEditValue() const = 0;
  virtual void SetRightEditValue(int value) = 0;
  virtual int WrongEditValue() const = 0;
  virtual void SetWrongEditValue(int value) = 0;

  // 0 to 100.
  virtual void SetGaugeRightProgress(int percent) = 0;

  virtual void SetLabelCurrentCaption(std::string_view caption) = 0;
  virtual void SetLabelTotalCardsCaption(std::string_view caption) = 0;

  virtual CardBox& MemoFCFront() = 0;
  virtual CardBox& MemoFCBack() = 0;
  virtual CardBox& SmallFCFront() = 0;
  virtual CardBox& SmallFCBack() = 0;
  virtual void SetSmallFCFrontColor(FontColor color) = 0;
  virtual void SetSmallFCBackColor(FontColor color) = 0;
  // Moves the keyboard focus into the big box.
  virtual void FocusMemoFCFront() = 0;
  virtual void FocusMemoFCBack() = 0;

  virtual void SetButtonStartEnabled(bool enabled) = 0;
  // Disabling the group box disables the options inside it.
  virtual void SetGroupBoxOptionsEnabled(bool enabled) = 0;

  virtual bool CheckBoxShowFrontTicked() const = 0;
  virtual bool CheckBoxAutoTicked() const = 0;
  virtual bool cbxShuffleTicked() const = 0;

  // A plain message box: one OK button, the application's title.
  virtual void ShowMessage(std::string_view text) = 0;

  // The window's caption, which names the opened file and opens the question
  // asked before a running session is closed.
  virtual std::string Caption() const = 0;
  virtual void SetCaption(std::string_view caption) = 0;

 protected:
  ~StudyView() = default;
};

}  // namespace mnemora

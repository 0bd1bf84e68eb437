#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "accent/cardbox.h"
#include "accent/keys.h"
#include "cards/linelist.h"
#include "study/study_view.h"

namespace mnemora {

class FlashCard;

// The texts the session shows.
inline constexpr char kCaptionNoSet[] = "Study Set";
inline constexpr char kStatusLoaded[] = "Set Loaded. Set Options then click Start Session";
inline constexpr char kStatusRight[] = "Right!";
inline constexpr char kStatusWrong[] = "Wrong";
inline constexpr char kPleaseLoadASet[] = "Please load a set";
inline constexpr char kContinueQuestion[] = "Do you want to continue this session?";
inline constexpr char kCloseQuestionTitle[] = "Mnemora - Studying";

// A big box, and so a side of the card: the box an answer was typed in decides
// which side it is checked against.
enum class Side { Front, Back };

// Start runs from its button, or without a sender after every judged answer.
enum class StartSender { Button, None };

// The buttons of the question asked before a running session is closed; None
// when the box came back without one.
enum class CloseAnswer { Yes, No, Cancel, None };

// The session's own state; everything else lives in the window's controls.
struct SessionFields {
  // The opened set, every line carrying its card; none until a file is opened.
  std::unique_ptr<LineList> CardList;
  // The last answer was wrong, so the next Start asks the same card again.
  bool RepeatCard = false;
  std::int32_t LastIndex = 0;
  // The card being asked; while the next card is chosen, the candidate.
  std::int32_t CurrentIndex = 0;
  // Start has run since the set was opened, so closing asks first.
  bool SessionActive = false;
  std::int32_t TotalCards = 0;
  std::int32_t Attempts = 0;
  // Automatic learning stops on a card missed at least this often.
  std::int32_t MissThreshold = 0;
  // The number shown in LabelCurrent.
  std::int32_t CurrentNumber = 0;
};

// Right answers in percent of all answers, truncated: 2 of 3 gives 66. Exact for
// every count, which floating point is not (53 of 100 must give 53).
int PercentRight(int right, int attempts);

// The question asked before a running session in a window of this caption closes.
std::string CloseQuestionText(std::string_view caption);

// One study window's session over one opened set: choosing, asking and judging
// cards. The window forwards its events here and shows what the session writes
// into the view.
class StudySession {
 public:
  // Seeds the card picks; called by every Initialize.
  using SeedSource = std::function<std::uint32_t()>;
  // The accent keys, run first on every key down in a writable big box.
  using AccentKeyDownHook = std::function<void(CardBox&, VirtualKey&, ShiftState)>;
  using CloseAsker = std::function<CloseAnswer(std::string_view text)>;

  // The calendar time in whole seconds.
  static std::uint32_t ClockSeed();

  explicit StudySession(StudyView& view, SeedSource seed = &ClockSeed);
  StudySession(const StudySession&) = delete;
  StudySession& operator=(const StudySession&) = delete;

  void SetAccentKeyDown(AccentKeyDownHook hook) { accent_key_down_ = std::move(hook); }

  const SessionFields& Fields() const { return f_; }

  void FormCreate();
  // Resets the session for a set that is about to be read.
  void Initialize();
  void FreeSet();
  void ButtonStartClick(StartSender sender);

  // The open command once its dialog has run: the chosen path (in the file
  // system's encoding), or nullopt when the dialog was cancelled, which changes
  // nothing. Throws FileError or DecodeError; the window then holds no set and
  // shows what a new window shows.
  void ButtonLoadSetClick(const std::optional<std::string>& chosen_path);

  // Whether the window may close; asks only while a session runs.
  bool FormCloseQuery(const CloseAsker& ask) const;
  void FormClose();

  // The key events of both big boxes; the sender is the box the key went to.
  void MemoFCKeyDown(Side sender, VirtualKey& key, ShiftState shift);
  // Setting key to 0 keeps the character out of the box.
  void MemoFCFrontKeyPress(Side sender, char& key);
  void MemoFCKeyUp(Side sender, VirtualKey& key, ShiftState shift);

 private:
  CardBox& Memo(Side side);
  bool& EnterJudges(Side side) { return enter_judges_[side == Side::Front ? 0 : 1]; }
  FlashCard& Card(int index) const;
  int RandomPick();
  void ResetMisses();
  void LearnMissedCards();
  void FocusAnswerBox();
  void ShowPrompt();
  void OpenAnswerBox();
  void ShowNoSet();
  void Score(Side sender, bool right, FlashCard& card);
  void NextCard(Side answer_side);

  StudyView& view_;
  SeedSource seed_;
  AccentKeyDownHook accent_key_down_;
  std::mt19937 random_;
  SessionFields f_;
  // For each big box: the last key down of Enter there came without Shift, so
  // its key up empties the box.
  bool enter_judges_[2] = {false, false};
};

}  // namespace mnemora

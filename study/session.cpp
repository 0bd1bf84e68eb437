#include "study/session.h"

#include <ctime>
#include <utility>

#include "cards/errors.h"
#include "cards/flashcard.h"
#include "cards/setfile.h"

namespace mnemora {
namespace {

// The part of a path after its last separator, the extension included.
std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int PercentRight(int right, int attempts) {
  return static_cast<int>(std::int64_t{right} * 100 / attempts);
}

std::string CloseQuestionText(std::string_view caption) {
  std::string text(caption);
  text += "\n\n";
  text += kContinueQuestion;
  return text;
}

std::uint32_t StudySession::ClockSeed() { return static_cast<std::uint32_t>(std::time(nullptr)); }

StudySession::StudySession(StudyView& view, SeedSource seed)
    : view_(view), seed_(std::move(seed)) {}

void StudySession::FormCreate() { f_.CurrentIndex = 0; }

void StudySession::Initialize() {
  random_.seed(seed_());
  f_.CurrentNumber = 0;
  f_.RepeatCard = false;
  f_.CurrentIndex = 0;
  f_.Attempts = 0;
  f_.MissThreshold = 1;
  view_.SetGaugeRightProgress(0);
  f_.TotalCards = 0;
  view_.SetRightEditValue(0);
  view_.SetWrongEditValue(0);
  view_.MemoFCFront().Clear();
  view_.MemoFCBack().Clear();
  view_.SmallFCFront().Clear();
  view_.SmallFCBack().Clear();
  view_.SetGroupBoxOptionsEnabled(true);
  view_.SetButtonStartEnabled(true);
  f_.SessionActive = false;
  view_.SetStatusText(kStatusLoaded);
}

void StudySession::FreeSet() {
  if (!f_.CardList) return;
  FreeCards(*f_.CardList);
  f_.CardList.reset();
}

void StudySession::ButtonLoadSetClick(const std::optional<std::string>& chosen_path) {
  // Until a file is chosen the old set and its session stay as they are.
  if (!chosen_path) return;
  FreeSet();
  f_.CardList = std::make_unique<LineList>();
  Initialize();
  // Read into a list of its own, so a file that fails to decode leaves an empty
  // set rather than lines without cards.
  try {
    NamingTheFileIfMemoryRunsOut(FileUse::Open, *chosen_path, [&] {
      LineList set = OpenSetFile(*chosen_path);
      const int total = AttachCards(set);
      *f_.CardList = std::move(set);
      f_.TotalCards = total;
    });
  } catch (...) {
    ShowNoSet();
    throw;
  }
  view_.SetCaption("Studying " + FileNameOf(*chosen_path));
  view_.SetLabelTotalCardsCaption(std::to_string(f_.TotalCards));
}

bool StudySession::FormCloseQuery(const CloseAsker& ask) const {
  if (!f_.SessionActive) return true;
  const CloseAnswer answer = ask(CloseQuestionText(view_.Caption()));
  // Yes means "continue the session".
  return answer != CloseAnswer::Yes && answer != CloseAnswer::Cancel;
}

void StudySession::FormClose() { FreeSet(); }

void StudySession::ButtonStartClick(StartSender sender) {
  if (!f_.CardList || f_.CardList->Empty()) {
    view_.ShowMessage(kPleaseLoadASet);
    return;
  }
  ResetMisses();
  if (sender == StartSender::Button) {
    if (view_.cbxShuffleTicked()) f_.CurrentIndex = RandomPick();
  } else if (view_.CheckBoxAutoTicked()) {
    LearnMissedCards();
  }
  // The repeat comes before the number, so the label names the card asked.
  if (f_.RepeatCard) f_.CurrentIndex = f_.LastIndex;
  // The card goes into the prompt box before anything else changes: a card
  // too large for the memory left leaves Start, the options, the status and
  // the counters as they were.
  ShowPrompt();
  if (sender == StartSender::Button) view_.SetStatusText("");
  f_.CurrentNumber = f_.CurrentIndex + 1;
  view_.SetLabelCurrentCaption(std::to_string(f_.CurrentNumber));
  f_.SessionActive = true;
  // The button is about to be disabled under the focus, which would fall to
  // the next control: the read-only prompt box when the front is shown, so the
  // answer typed next would vanish. It goes where the next keys belong, before
  // the button goes, so a screen reader hears no stop on the way. After an
  // answer the focus is already in the answer box and stays there.
  if (sender == StartSender::Button) FocusAnswerBox();
  view_.SetButtonStartEnabled(false);
  view_.SetGroupBoxOptionsEnabled(false);
  OpenAnswerBox();
}

// After an open that failed the window holds no set, and says so as a new
// window does: the caption, the count and the status of the set it held
// before, and a Start that only asks for a set, would not be true.
void StudySession::ShowNoSet() {
  view_.SetCaption(kCaptionNoSet);
  view_.SetLabelTotalCardsCaption("");
  view_.SetLabelCurrentCaption("");
  view_.SetStatusText("");
  view_.SetButtonStartEnabled(false);
  view_.SetGroupBoxOptionsEnabled(false);
  view_.MemoFCFront().SetReadOnly(true);
  view_.MemoFCBack().SetReadOnly(true);
}

CardBox& StudySession::Memo(Side side) {
  return side == Side::Front ? view_.MemoFCFront() : view_.MemoFCBack();
}

FlashCard& StudySession::Card(int index) const {
  if (!f_.CardList) throw IndexError(index);
  // Every line of an opened set carries its card: a set is only kept whole.
  return *CardAt(*f_.CardList, index);
}

int StudySession::RandomPick() {
  return std::uniform_int_distribution<int>(0, f_.TotalCards - 1)(random_);
}

void StudySession::ResetMisses() {
  FlashCard& card = Card(f_.CurrentIndex);
  if (card.Misses < 0) card.Misses = 0;
}

void StudySession::LearnMissedCards() {
  // Skips ahead to the next card missed before; never wraps to the start.
  for (int i = f_.CurrentIndex; i < f_.TotalCards; ++i) {
    if (Card(i).Misses >= f_.MissThreshold) {
      f_.CurrentIndex = i;
      return;
    }
  }
}

// Writable before it takes the focus, so a screen reader that hears of the
// focus hears of a box to type in.
void StudySession::FocusAnswerBox() {
  const bool show_front = view_.CheckBoxShowFrontTicked();
  Memo(show_front ? Side::Back : Side::Front).SetReadOnly(false);
  if (show_front) {
    view_.FocusMemoFCBack();
  } else {
    view_.FocusMemoFCFront();
  }
}

// Read-only first: a read-only box keeps no undo step of the text it replaces.
void StudySession::ShowPrompt() {
  const FlashCard& card = Card(f_.CurrentIndex);
  const bool show_front = view_.CheckBoxShowFrontTicked();
  CardBox& prompt = Memo(show_front ? Side::Front : Side::Back);
  prompt.SetReadOnly(true);
  prompt.SetText(show_front ? card.Front : card.Back);
}

void StudySession::OpenAnswerBox() {
  CardBox& answer = Memo(view_.CheckBoxShowFrontTicked() ? Side::Back : Side::Front);
  answer.SetReadOnly(false);
  answer.Clear();
}

}  // namespace mnemora

#include "cards/errors.h"
#include "cards/fast/pages.h"
#include "cards/flashcard.h"
#include "cards/trim.h"
#include "study/session.h"

#include <new>
#include <string>
#include <utility>

namespace mnemora {
namespace {

std::string_view SideOf(const FlashCard& card, Side side) {
  return side == Side::Front ? card.Front : card.Back;
}

void SetSmallColor(StudyView& view, Side side, FontColor color) {
  if (side == Side::Front) {
    view.SetSmallFCFrontColor(color);
  } else {
    view.SetSmallFCBackColor(color);
  }
}

}  // namespace

void StudySession::MemoFCKeyDown(Side sender, VirtualKey& key, ShiftState shift) {
  CardBox& box = Memo(sender);
  // The prompt box only shows; nothing typed there counts.
  if (box.ReadOnly()) return;
  if (accent_key_down_) accent_key_down_(box, key, shift);
  if (key != kKeyReturn) return;
  // Shift+Enter is a line break inside the answer; Ctrl and Alt do not matter.
  EnterJudges(sender) = !shift.shift;
  if (shift.shift) return;
  box.SetTag(0);
  FlashCard& card = Card(f_.CurrentIndex);
  bool right = false;
  // Both sides are copied for the small boxes before anything changes: a card
  // too large for the memory left is not judged, and the score, the prompt
  // and the small boxes stay as they were, and so does the answer as typed,
  // which this Enter's key up then leaves alone.
  try {
    right = TrimText(box.Text()) == TrimText(SideOf(card, sender));
    std::string front = CopyOfBytes(card.Front);
    std::string back = CopyOfBytes(card.Back);
    view_.SmallFCFront().TakeText(std::move(front));
    view_.SmallFCBack().TakeText(std::move(back));
  } catch (const std::bad_alloc&) {
    EnterJudges(sender) = false;
    throw;
  }
  Score(sender, right, card);
  f_.LastIndex = f_.CurrentIndex;
  ++f_.Attempts;
  view_.SetGaugeRightProgress(PercentRight(view_.RightEditValue(), f_.Attempts));
  NextCard(sender);
  box.Clear();
  // A next card too large for the memory left is not asked: the card just
  // answered stays asked, as its prompt is still shown, so that the next
  // answer is judged against what the user sees.
  try {
    ButtonStartClick(StartSender::None);
  } catch (const std::bad_alloc&) {
    f_.CurrentIndex = f_.LastIndex;
    throw Error("Not enough memory to show the next card");
  }
}

void StudySession::Score(Side sender, bool right, FlashCard& card) {
  if (right) {
    view_.SetSmallFCFrontColor(FontColor::Black);
    view_.SetSmallFCBackColor(FontColor::Black);
    view_.SetStatusText(kStatusRight);
    f_.RepeatCard = false;
    --card.Misses;
    view_.SetRightEditValue(view_.RightEditValue() + 1);
  } else {
    const Side other = sender == Side::Front ? Side::Back : Side::Front;
    SetSmallColor(view_, sender, FontColor::Red);
    SetSmallColor(view_, other, FontColor::Black);
    ++card.Misses;
    view_.SetStatusText(kStatusWrong);
    f_.RepeatCard = true;
    view_.SetWrongEditValue(view_.WrongEditValue() + 1);
  }
}

void StudySession::NextCard(Side answer_side) {
  f_.CurrentIndex = view_.cbxShuffleTicked() ? RandomPick() : f_.CurrentIndex + 1;
  // A card with nothing to answer ends the pass: the set starts over.
  if (f_.CurrentIndex >= f_.TotalCards || SideOf(Card(f_.CurrentIndex), answer_side).empty()) {
    f_.CurrentIndex = 0;
  }
}

void StudySession::MemoFCFrontKeyPress(Side sender, char& key) {
  CardBox& box = Memo(sender);
  // The Enter that submitted an answer must not leave a line break behind.
  if (box.Tag() == 0 && key == '\r') {
    key = 0;
  } else if (f_.RepeatCard) {
    // The user is typing again: the card shown after the wrong answer goes.
    view_.SmallFCFront().Clear();
    view_.SmallFCBack().Clear();
  }
  box.SetTag(static_cast<signed char>(key));
}

// Only the key up of an Enter that judged empties the box, whatever Shift does
// in between: the user's fingers often let go of Shift a moment before Enter,
// and that Shift+Enter's key up without Shift emptied the whole answer.
void StudySession::MemoFCKeyUp(Side sender, VirtualKey& key, ShiftState) {
  if (key != kKeyReturn) return;
  CardBox& box = Memo(sender);
  const bool judged = std::exchange(EnterJudges(sender), false);
  // A read-only box holds the prompt, which must stay.
  if (judged && !box.ReadOnly()) box.Clear();
}

}  // namespace mnemora

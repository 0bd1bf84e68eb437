#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/errors.h"
#include "cards/flashcard.h"
#include "cards/setfile.h"
#include "study/session.h"
#include "tests/study/fake_study_view.h"
#include "tests/support/temp_dir.h"

namespace mnemora::testing {

inline std::vector<std::string> NumberedCards(int count) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    lines.push_back("f" + std::to_string(i) + " -=- b" + std::to_string(i));
  }
  return lines;
}

// A study window's session over a fake window, driven by keystrokes as the
// window's boxes deliver them, with failures caught as the application does.
class StudyTest : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kSeed = 20240611;

  // Writes card lines as a set file and returns its path.
  std::string WriteSet(const std::vector<std::string>& card_lines,
                       const std::string& name = "set.qcd") {
    std::vector<std::string> encoded;
    encoded.reserve(card_lines.size());
    for (const std::string& line : card_lines) encoded.push_back(EncodeSetLine(line));
    const std::string path = dir.File(name);
    WriteBytes(path, JoinLines(encoded));
    return path;
  }

  void Open(const std::vector<std::string>& card_lines) {
    Handle([&] { session.ButtonLoadSetClick(WriteSet(card_lines)); });
  }

  void Start() {
    Handle([&] { session.ButtonStartClick(StartSender::Button); });
  }

  // Key down, the character reaching the box unless a handler dropped it, key up.
  void Stroke(Side side, char c, ShiftState shift = {}) {
    VirtualKey key = c == '\r'
                         ? kKeyReturn
                         : static_cast<VirtualKey>(std::toupper(static_cast<unsigned char>(c)));
    Handle([&] { session.MemoFCKeyDown(side, key, shift); });
    char typed = c;
    Handle([&] { session.MemoFCFrontKeyPress(side, typed); });
    view.Memo(side).Receive(typed);
    Handle([&] { session.MemoFCKeyUp(side, key, shift); });
  }

  void Type(Side side, std::string_view text) {
    for (char c : text) Stroke(side, c);
  }
  void Enter(Side side) { Stroke(side, '\r'); }
  void ShiftEnter(Side side) { Stroke(side, '\r', ShiftState{.shift = true}); }

  Side AnswerSide() const { return view.show_front ? Side::Back : Side::Front; }
  // Types the answer into the answer box and submits it.
  void Answer(std::string_view text) {
    Type(AnswerSide(), text);
    Enter(AnswerSide());
  }
  // Answers the card being asked right (the numbered cards' sides).
  void AnswerRight() {
    const FlashCard& card = *CardAt(*session.Fields().CardList, Asked());
    Answer(view.show_front ? card.Back : card.Front);
  }

  int Asked() const { return session.Fields().CurrentIndex; }
  FlashCard& Card(int i) { return *CardAt(*session.Fields().CardList, i); }

  void Handle(const std::function<void()>& handler) {
    try {
      handler();
    } catch (const Error& e) {
      errors.emplace_back(e.what());
    }
  }

  TempDir dir;
  FakeStudyView view;
  StudySession session{view, [] { return kSeed; }};
  // What the error box showed.
  std::vector<std::string> errors;
};

}  // namespace mnemora::testing

// How the set editor copes with large sets and long cards. Every action a user
// takes in its card list must answer within a frame whatever the set: opening
// (reading, decoding, filling the list and painting it), a letter typed to
// find a card, a scroll step, selecting, deleting and moving a card, a
// repaint, and saving, from 10,000 to 1,000,000 cards; and the same actions
// where the cards shown are 1 KiB, 64 KiB or 1 MiB long, in a set of a
// million. Sets of one line of 1 MB to 100 MB open beside sets of the same
// bytes in short cards.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "bench/editor_sets.h"
#include "bench/input_steps.h"

namespace mnemora::bench {
namespace {

// Set files take long to make: each is made once into a file of its own, and
// every editor that opens it copies that file, which a save may write over.
// They wait on disk, not in memory: a set held for the whole run is a large
// block the heap never frees, and glibc then maps every later large block
// afresh, so each open would pay a first touch of its pages that no user's
// program pays (the open of 10,000 cards took 3 ms instead of 1).
const std::string& SetFileMade(const std::string& name, const std::function<std::string()>& make) {
  static testing::TempDir dir;
  static std::map<std::string, std::string> made;
  auto [at, fresh] = made.try_emplace(name);
  if (fresh) {
    at->second = dir.File("made" + std::to_string(made.size()) + ".qcd");
    testing::WriteBytes(at->second, make());
  }
  return at->second;
}

const std::string& RealisticSet(int cards) {
  return SetFileMade("cards " + std::to_string(cards), [cards] { return RealisticSetFile(cards); });
}

// A million cards, of which those in the middle, and so the rows an editor
// shows around its middle, are long.
constexpr int kLongSetCards = 1'000'000;
constexpr int kLongCards = 128;

const std::string& LongCardSet(std::size_t bytes) {
  return SetFileMade("long cards " + std::to_string(bytes),
                     [bytes] { return SetFileWithLongCards(kLongSetCards, bytes, kLongCards); });
}

// An editor window on the screen holding a set.
class OpenEditor {
 public:
  explicit OpenEditor(int cards) : OpenEditor(RealisticSet(cards)) {}
  // `made` is the path SetFileMade gave.
  explicit OpenEditor(const std::string& made) : path_(dir_.File("set.qcd")) {
    std::filesystem::copy_file(made, path_);
    SetDialogs(std::make_unique<FixedFileDialogs>(QString::fromStdString(path_)));
    form_.show();
    Open();
  }

  // Reads, decodes and shows the set, up to the list's first paint.
  void Open() {
    form_.ButtonLoadSetClick();
    Settle();
  }

  TFormNewSet& Form() { return form_; }
  CardListView& List() { return ListOf(form_); }
  CardListModel& Model() { return ModelOf(form_); }
  int Middle() { return Model().Count() / 2; }

  // The middle row shown at the top of the list.
  void ShowMiddle() {
    List().scrollTo(Model().index(Middle(), 0), QAbstractItemView::PositionAtTop);
    Settle();
  }

  // A key pressed in the list, as the keyboard sends it.
  void Key(Qt::Key key, const QString& text = QString()) {
    PressKey(List(), key, {}, text);
    Settle();
  }

  // One step of the mouse wheel over the list, down or up.
  void Wheel(bool down) {
    WheelNotch(*List().viewport(), List().viewport()->rect().center(), down);
    Settle();
  }

 private:
  testing::TempDir dir_;
  std::string path_;
  TFormNewSet form_{nullptr, QStringLiteral("FlashCardSet1")};
};

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
}

// Each delete takes a card away: a fixed number of rounds keeps the set within
// a few percent of its size.
void EditRounds(benchmark::internal::Benchmark* b) {
  Sizes(b);
  b->Unit(benchmark::kMicrosecond)->Iterations(200);
}

// The lengths of the long cards shown.
void CardSizes(benchmark::internal::Benchmark* b) {
  b->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
}

// A delete takes one of the long cards away each round, and some must stay shown.
void LongEditRounds(benchmark::internal::Benchmark* b) {
  CardSizes(b);
  b->Iterations(50);
}

void BM_Open(benchmark::State& state) {
  OpenEditor editor(static_cast<int>(state.range(0)));
  for (auto _ : state) editor.Open();
  if (editor.List().verticalScrollBar()->maximum() == 0) state.SkipWithError("not laid out");
  if (editor.Model().Count() != state.range(0)) state.SkipWithError("cards lost");
}
BENCHMARK(BM_Open)->Apply(Sizes);

// The whole command as the user gives it: select, click, and the list shown again.
void BM_DeleteMiddle(benchmark::State& state) {
  OpenEditor editor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    editor.List().SelectRow(editor.Middle());
    editor.Form().ButtonDeleteClick();
    Settle();
  }
}
BENCHMARK(BM_DeleteMiddle)->Apply(EditRounds);

void BM_MoveUpMiddle(benchmark::State& state) {
  OpenEditor editor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    editor.List().SelectRow(editor.Middle());
    editor.Form().ButtonUpClick();
    Settle();
  }
}
BENCHMARK(BM_MoveUpMiddle)->Apply(EditRounds);

// The model's share of those: the lines and the views' bookkeeping, no painting.
void BM_ModelDeleteMiddle(benchmark::State& state) {
  OpenEditor editor(static_cast<int>(state.range(0)));
  for (auto _ : state) editor.Model().Delete(editor.Middle());
}
BENCHMARK(BM_ModelDeleteMiddle)->Apply(EditRounds);

void BM_ModelMoveUpMiddle(benchmark::State& state) {
  OpenEditor editor(static_cast<int>(state.range(0)));
  for (auto _ : state) editor.Model().Move(editor.Middle(), editor.Middle() - 1);
}
BENCHMARK(BM_ModelMoveUpMiddle)->Apply(EditRounds);

// A letter typed into the list that no card starts with: the search looks at
// every row and finds nothing.
void BM_KeyboardSearchNoMatch(benchmark::State& state) {
  OpenEditor editor(static_cast<int>(state.range(0)));
  editor.List().setFocus();
  editor.List().SelectRow(editor.Middle());
  for (auto _ : state) editor.Key(Qt::Key_NumberSign, QStringLiteral("#"));
  if (editor.List().SelectedRow() != editor.Middle()) state.SkipWithError("a row found");
}
BENCHMARK(BM_KeyboardSearchNoMatch)->Apply(Sizes);

// One step of the mouse wheel and the rows it brings, down and up in turn.
void ScrollSteps(benchmark::State& state, OpenEditor& editor) {
  editor.ShowMiddle();
  const int top = editor.List().TopRow();
  bool down = true;
  for (auto _ : state) {
    editor.Wheel(down);
    down = !down;
  }
  if (std::abs(editor.List().TopRow() - top) > QApplication::wheelScrollLines()) {
    state.SkipWithError("scrolled away");
  }
}

// The down key in the list and the card it selects copied into the text
// boxes, down and up in turn.
void SelectSteps(benchmark::State& state, OpenEditor& editor) {
  editor.ShowMiddle();
  editor.List().setFocus();
  editor.List().SelectRow(editor.Middle());
  bool down = true;
  for (auto _ : state) {
    editor.Key(down ? Qt::Key_Down : Qt::Key_Up);
    down = !down;
  }
  if (std::abs(editor.List().SelectedRow() - editor.Middle()) > 1) state.SkipWithError("lost");
}

// Every row shown painted again.
void Repaints(benchmark::State& state, OpenEditor& editor) {
  editor.ShowMiddle();
  for (auto _ : state) editor.List().viewport()->repaint();
}

void BM_ScrollStep(benchmark::State& state) {
  OpenEditor editor(static_cast<int>(state.range(0)));
  ScrollSteps(state, editor);
}
BENCHMARK(BM_ScrollStep)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BM_SelectNext(benchmark::State& state) {
  OpenEditor editor(static_cast<int>(state.range(0)));
  SelectSteps(state, editor);
}
BENCHMARK(BM_SelectNext)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BM_Repaint(benchmark::State& state) {
  OpenEditor editor(static_cast<int>(state.range(0)));
  Repaints(state, editor);
}
BENCHMARK(BM_Repaint)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// The same where every row shown holds a long card.
void BM_LongRowsScrollStep(benchmark::State& state) {
  OpenEditor editor(LongCardSet(static_cast<std::size_t>(state.range(0))));
  ScrollSteps(state, editor);
}
BENCHMARK(BM_LongRowsScrollStep)->Apply(CardSizes);

void BM_LongRowsRepaint(benchmark::State& state) {
  OpenEditor editor(LongCardSet(static_cast<std::size_t>(state.range(0))));
  Repaints(state, editor);
}
BENCHMARK(BM_LongRowsRepaint)->Apply(CardSizes);

// Selecting a long card, the list's share: the row selected and the list
// painted again, without copying the card into the text boxes.
void BM_LongRowsSelect(benchmark::State& state) {
  OpenEditor editor(LongCardSet(static_cast<std::size_t>(state.range(0))));
  editor.ShowMiddle();
  int row = editor.Middle();
  for (auto _ : state) {
    row = row == editor.Middle() ? row + 1 : editor.Middle();
    editor.List().SelectRow(row);
    Settle();
  }
}
BENCHMARK(BM_LongRowsSelect)->Apply(CardSizes);

void BM_LongRowsDelete(benchmark::State& state) {
  OpenEditor editor(LongCardSet(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    editor.List().SelectRow(editor.Middle());
    editor.Form().ButtonDeleteClick();
    Settle();
  }
  if (editor.Model().Line(editor.Middle()).size() != static_cast<std::size_t>(state.range(0))) {
    state.SkipWithError("the long cards are gone");
  }
}
BENCHMARK(BM_LongRowsDelete)->Apply(LongEditRounds);

void BM_LongRowsMoveUp(benchmark::State& state) {
  OpenEditor editor(LongCardSet(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    editor.List().SelectRow(editor.Middle());
    editor.Form().ButtonUpClick();
    Settle();
  }
}
BENCHMARK(BM_LongRowsMoveUp)->Apply(LongEditRounds);

// A set of one card line of 1 MB to 100 MB, beside the same bytes in short
// cards: opened again and shown, up to the list's first paint.
void FileSizes(benchmark::internal::Benchmark* b) {
  b->Arg(1'000'000)->Arg(10'000'000)->Arg(100'000'000)->Unit(benchmark::kMillisecond);
}

void BM_OpenOneLine(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  OpenEditor editor(
      SetFileMade("one line " + std::to_string(bytes), [bytes] { return OneLineSetFile(bytes); }));
  for (auto _ : state) editor.Open();
  if (editor.Model().Count() != 1) state.SkipWithError("not one card");
}
BENCHMARK(BM_OpenOneLine)->Apply(FileSizes);

void BM_OpenShortCards(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  OpenEditor editor(SetFileMade("short cards " + std::to_string(bytes),
                                [bytes] { return SetFileOfSize(bytes); }));
  for (auto _ : state) editor.Open();
}
BENCHMARK(BM_OpenShortCards)->Apply(FileSizes);

// Encoding and the atomic write, flushed to the disk.
void BM_Save(benchmark::State& state) {
  OpenEditor editor(static_cast<int>(state.range(0)));
  for (auto _ : state) editor.Form().ButtonSaveSetClick();
}
BENCHMARK(BM_Save)->Apply(Sizes);

}  // namespace
}  // namespace mnemora::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

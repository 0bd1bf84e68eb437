// How the set editor copes with large sets: opening one (reading, decoding,
// filling the list and painting it), deleting and moving a card in the middle,
// and saving, from 10,000 to 1,000,000 cards. Deleting and moving must not
// grow with the set beyond moving the lines after the card in memory.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <memory>

#include "bench/editor_sets.h"

namespace mnemora::bench {
namespace {

// An editor window on the screen holding the generated set.
class OpenEditor {
 public:
  explicit OpenEditor(int cards) : path_(WriteRealisticSet(dir_, cards)) {
    SetDialogs(std::make_unique<FixedFileDialogs>(QString::fromStdString(path_)));
    form_.show();
    Open();
  }

  // Reads, decodes and shows the set, up to the list's first paint.
  void Open() {
    form_.ButtonLoadSetClick();
    Settle();
  }

  // Lets the list lay out and paint what changed, as the event loop would.
  static void Settle() { QCoreApplication::processEvents(); }

  TFormNewSet& Form() { return form_; }
  CardListView& List() { return ListOf(form_); }
  CardListModel& Model() { return ModelOf(form_); }
  int Middle() { return Model().Count() / 2; }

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
    OpenEditor::Settle();
  }
}
BENCHMARK(BM_DeleteMiddle)->Apply(EditRounds);

void BM_MoveUpMiddle(benchmark::State& state) {
  OpenEditor editor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    editor.List().SelectRow(editor.Middle());
    editor.Form().ButtonUpClick();
    OpenEditor::Settle();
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
  for (auto _ : state) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_NumberSign, Qt::NoModifier, QStringLiteral("#"));
    QApplication::sendEvent(&editor.List(), &key);
    OpenEditor::Settle();
  }
  if (editor.List().SelectedRow() != editor.Middle()) state.SkipWithError("a row found");
}
BENCHMARK(BM_KeyboardSearchNoMatch)->Apply(Sizes);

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

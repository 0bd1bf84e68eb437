// The card text boxes with long cards: what a user waits for when a card of up
// to a megabyte goes into a box or is edited there, in the real windows
// (offscreen), each step up to the box's repaint. Cards are one unbroken run of
// letters, words with blanks, or words on short lines; their sizes 1 KiB,
// 64 KiB and 1 MiB, plus the sizes users reported. Where the set's size could
// matter (selecting a card in the editor's list), 10k to 1M cards.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <chrono>
#include <ctime>

#include <sys/mman.h>
#include <sys/resource.h>

#include <cstring>
#include <memory>
#include <random>

#include "bench/editor_sets.h"
#include "bench/input_steps.h"
#include "cardbox/cardtextbox.h"
#include "cards/setfile.h"
#include "study/studywindow.h"

namespace mnemora::bench {
namespace {

enum Kind { kUnbroken, kWords, kLines };

// A card side of exactly `size` bytes of that kind: letters (some accented),
// with blanks between words, and for kLines a line break every few words.
std::string LongText(std::size_t size, Kind kind, std::uint32_t seed = 7) {
  std::mt19937 random(seed);
  auto uniform = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::string text;
  text.reserve(size + 16);
  int line = 0;
  while (text.size() < size) {
    const int word = uniform(2, 10);
    for (int i = 0; i < word; ++i) {
      text += uniform(1, 100) <= 6 ? static_cast<char>(0xE0 + uniform(0, 31))
                                   : static_cast<char>('a' + uniform(0, 25));
    }
    line += word + 1;
    if (kind == kLines && line > uniform(40, 80)) {
      text += "\r\n";
      line = 0;
    } else if (kind != kUnbroken) {
      text += ' ';
    }
  }
  text.resize(size);
  // Neither half a line break nor a blank at the end: the card must come back
  // from a set file as it went in.
  if (text.back() == '\r' || text.back() == ' ') text.back() = 'z';
  return text;
}

CardTextBox& Box(QWidget& window, const char* name) {
  return *window.findChild<CardTextBox*>(QString::fromLatin1(name));
}

using Clock = std::chrono::steady_clock;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Runs the step, reports its time alone: whatever each round needs before it
// is done outside the clock. Beside the wall clock, the counter cpu_ms is the
// step's own processor time (user and system, page faults included), which
// other programs on a shared machine do not stretch, and faults the pages it
// touched for the first time.
long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

template <class Step>
void Timed(benchmark::State& state, Step&& step) {
  const long faults_start = PageFaults();
  const double cpu_start = ThreadCpuSeconds();
  const Clock::time_point start = Clock::now();
  step();
  Settle();
  state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  state.counters["cpu_ms"] += (ThreadCpuSeconds() - cpu_start) * 1000;
  state.counters["faults"] += static_cast<double>(PageFaults() - faults_start);
}

// Makes cpu_ms a figure per round.
void PerRound(benchmark::State& state) {
  for (const char* counter : {"cpu_ms", "faults"}) {
    state.counters[counter] =
        benchmark::Counter(state.counters[counter], benchmark::Counter::kAvgIterations);
  }
}

constexpr int kKiB = 1024;
constexpr int kMiB = 1024 * 1024;

// Sizes by kinds, with the set's size fixed where it does not matter.
void SizesAndKinds(benchmark::internal::Benchmark* b) {
  for (int kind : {kUnbroken, kWords, kLines}) {
    for (int size : {kKiB, 64 * kKiB, kMiB}) b->Args({size, kind});
  }
  b->Unit(benchmark::kMillisecond)->UseManualTime();
}

// An editor window holding `cards` realistic cards with one long card in the
// middle, on the screen. Without `list` the list box is hidden, so that only
// the boxes' share of a step is measured: the list turns the rows it paints
// into text, which for a long card costs as much again.
class Editor {
 public:
  Editor(int cards, const std::string& long_line, bool list = true) {
    std::vector<std::string> lines = RealisticCardLines(cards);
    long_row_ = cards / 2;
    lines.insert(lines.begin() + long_row_, long_line);
    std::string file;
    for (const std::string& line : lines) {
      file += EncodeSetLine(line);
      file += "\r\n";
    }
    const std::string path = dir_.File("set.qcd");
    testing::WriteBytes(path, file);
    SetDialogs(std::make_unique<FixedFileDialogs>(QString::fromStdString(path)));
    form_.show();
    if (!list) ListOf(form_).hide();
    form_.ButtonLoadSetClick();
    Settle();
  }

  // The user's choice of a row in the list, and the boxes shown again.
  void Select(int row) {
    ListOf(form_).SelectRow(row);
    form_.FlashCardListBoxClick();
  }

  TFormNewSet& Form() { return form_; }
  int LongRow() const { return long_row_; }
  int Count() { return ModelOf(form_).Count(); }

 private:
  testing::TempDir dir_;
  TFormNewSet form_{nullptr, QStringLiteral("FlashCardSet1")};
  int long_row_ = 0;
};

// Selecting the long card copies it into the two boxes; before each round the
// boxes hold a short card, as after the user looked at another one.
void BM_SelectLongCard(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const auto kind = static_cast<Kind>(state.range(1));
  Editor editor(static_cast<int>(state.range(2)), "long card -=- " + LongText(size, kind),
                state.range(3) != 0);
  CardTextBox& back = Box(editor.Form(), "MemoFCBack");
  for (auto _ : state) {
    editor.Select(editor.LongRow() + 1);
    Settle();
    Timed(state, [&] { editor.Select(editor.LongRow()); });
  }
  if (back.Text().size() != size) state.SkipWithError("the back box lost bytes");
  PerRound(state);
}
BENCHMARK(BM_SelectLongCard)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int list : {1, 0}) {
        for (int kind : {kUnbroken, kWords, kLines}) {
          for (int size : {kKiB, 64 * kKiB, 256 * kKiB, kMiB}) b->Args({size, kind, 10'000, list});
        }
        b->Args({216'000, kWords, 10'000, list});
        b->Args({kMiB, kUnbroken, 100'000, list})->Args({kMiB, kUnbroken, 1'000'000, list});
      }
      b->Unit(benchmark::kMillisecond)->UseManualTime();
    })
    ->ArgNames({"bytes", "kind", "cards", "list"});

// A card of one line of 1 MB, 10 MB or 100 MB selected in the editor, until
// both boxes are painted: its sides go into the boxes as they are, laid out
// whole. Before each round the boxes hold a short card. Beside it, a copy of
// the card's bytes into fresh memory, which the select should take about as
// long as.
void HugeSizes(benchmark::internal::Benchmark* b) {
  for (int kind : {kUnbroken, kWords}) {
    for (int size : {1'000'000, 10'000'000, 100'000'000}) b->Args({size, kind});
  }
  b->Unit(benchmark::kMillisecond)->UseManualTime();
}

void BM_SelectHugeCard(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::string side = LongText(size - 8, static_cast<Kind>(state.range(1)));
  Editor editor(1, "huge -=- " + side, false);
  CardTextBox& back = Box(editor.Form(), "MemoFCBack");
  for (auto _ : state) {
    editor.Select(editor.LongRow() + 1);
    Settle();
    Timed(state, [&] { editor.Select(editor.LongRow()); });
  }
  if (back.TextView() != side) state.SkipWithError("the back box lost bytes");
  PerRound(state);
}
BENCHMARK(BM_SelectHugeCard)->Apply(HugeSizes)->ArgNames({"bytes", "kind"});

// The copy as a program's first copy of the bytes is: into memory fresh from
// the system, whose every page is touched for the first time.
void BM_CopyHugeCard(benchmark::State& state) {
  const std::string line = "huge -=- " + LongText(static_cast<std::size_t>(state.range(0)) - 8,
                                                  static_cast<Kind>(state.range(1)));
  for (auto _ : state) {
    void* fresh = nullptr;
    Timed(state, [&] {
      fresh =
          ::mmap(nullptr, line.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (fresh != MAP_FAILED) std::memcpy(fresh, line.data(), line.size());
    });
    if (fresh == MAP_FAILED) state.SkipWithError("no memory");
    if (fresh != MAP_FAILED) ::munmap(fresh, line.size());
  }
  PerRound(state);
}
BENCHMARK(BM_CopyHugeCard)->Apply(HugeSizes)->ArgNames({"bytes", "kind"});

// Ctrl+V of a long text into the back box, then Enter there adds the card:
// the clipboard's text is filtered and put in, then read out again for the
// card line, and both boxes are emptied.
void BM_PasteAndAdd(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const auto kind = static_cast<Kind>(state.range(1));
  Editor editor(static_cast<int>(state.range(2)), "short -=- card", state.range(3) != 0);
  CardTextBox& front = Box(editor.Form(), "MemoFCFront");
  CardTextBox& back = Box(editor.Form(), "MemoFCBack");
  const QString pasted = QString::fromLatin1(LongText(size, kind));
  const int cards = editor.Count();
  for (auto _ : state) {
    QApplication::clipboard()->setText(pasted);
    front.SetText("front");
    back.setFocus();
    Settle();
    Timed(state, [&] {
      SendKey(back, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
      SendKey(back, Qt::Key_Return);
    });
    // The card must have gone in whole; then it goes again, so the set stays as it was.
    if (editor.Count() != cards + 1) state.SkipWithError("the card was not added");
    ListOf(editor.Form()).SelectRow(cards);
    editor.Form().ButtonDeleteClick();
    Settle();
  }
  PerRound(state);
}
BENCHMARK(BM_PasteAndAdd)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int list : {1, 0}) {
        for (int kind : {kUnbroken, kWords, kLines}) {
          for (int size : {kKiB, 64 * kKiB, kMiB}) b->Args({size, kind, 10'000, list});
        }
        b->Args({216'000, kWords, 10'000, list})->Args({216'000, kWords, 1'000'000, list});
      }
      b->Unit(benchmark::kMillisecond)->UseManualTime();
    })
    ->ArgNames({"bytes", "kind", "cards", "list"});

// A study window on a set file written with those cards, on the screen.
class Study {
 public:
  explicit Study(const std::vector<std::string>& lines) {
    std::string file;
    for (const std::string& line : lines) {
      file += EncodeSetLine(line);
      file += "\r\n";
    }
    const std::string path = dir_.File("set.qcd");
    testing::WriteBytes(path, file);
    SetDialogs(std::make_unique<FixedFileDialogs>(QString::fromStdString(path)));
    form_.show();
    form_.ButtonLoadSetClick();
    Settle();
  }

  TFormStudySet& Form() { return form_; }

 private:
  testing::TempDir dir_;
  TFormStudySet form_{nullptr};
};

// Start Session shows the first card's back in the prompt box; before each
// round the box is emptied, as another card's prompt would have been replaced.
void BM_StudyStart(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const auto kind = static_cast<Kind>(state.range(1));
  Study study({"front -=- " + LongText(size, kind), "second -=- card"});
  CardTextBox& prompt = Box(study.Form(), "MemoFCBack");
  for (auto _ : state) {
    prompt.Clear();
    Settle();
    Timed(state, [&] { study.Form().ButtonStartClick(); });
  }
  if (prompt.Text().size() != size) state.SkipWithError("the prompt lost bytes");
  PerRound(state);
}
BENCHMARK(BM_StudyStart)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int kind : {kUnbroken, kWords, kLines}) {
        for (int size : {kKiB, 64 * kKiB, kMiB}) b->Args({size, kind});
      }
      for (int size : {30'000, 100'000, 300'000}) b->Args({size, kUnbroken});
      b->Unit(benchmark::kMillisecond)->UseManualTime();
    })
    ->ArgNames({"bytes", "kind"});

// Enter in the answer box judges a long answer: the answer is read, the whole
// card goes into the two small boxes, and the next prompt is shown.
void BM_StudyJudge(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::string answer = LongText(size, static_cast<Kind>(state.range(1)));
  Study study({answer + " -=- the prompt"});
  study.Form().ButtonStartClick();
  Settle();
  CardTextBox& box = Box(study.Form(), "MemoFCFront");
  CardTextBox& small_front = Box(study.Form(), "SmallFCFront");
  for (auto _ : state) {
    small_front.Clear();
    box.setFocus();
    box.SetText(answer);
    Settle();
    Timed(state, [&] { SendKey(box, Qt::Key_Return); });
  }
  // The card's front keeps the blank before the separator.
  if (small_front.Text() != answer + ' ') state.SkipWithError("the small box lost bytes");
  PerRound(state);
}
BENCHMARK(BM_StudyJudge)->Apply(SizesAndKinds)->ArgNames({"bytes", "kind"});

// An editor's front box holding the text, its caret in the middle.
class FilledBox {
 public:
  FilledBox(std::size_t size, Kind kind) : editor_(10, "short -=- card") {
    box_.SetText(LongText(size, kind));
    box_.setFocus();
    box_.SetSelStart(static_cast<int>(size / 2));
    Settle();
  }

  CardTextBox& Box() { return box_; }

 private:
  Editor editor_;
  CardTextBox& box_ = bench::Box(editor_.Form(), "MemoFCFront");
};

// One letter typed in the middle of the text, until the box shows it.
void BM_TypeInBox(benchmark::State& state) {
  FilledBox filled(static_cast<std::size_t>(state.range(0)), static_cast<Kind>(state.range(1)));
  CardTextBox& box = filled.Box();
  for (auto _ : state) {
    Timed(state, [&] { SendKey(box, Qt::Key_A, {}, QStringLiteral("a")); });
    SendKey(box, Qt::Key_Backspace);
    Settle();
  }
  if (box.Text().size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("lost");
  PerRound(state);
}
BENCHMARK(BM_TypeInBox)->Apply(SizesAndKinds)->ArgNames({"bytes", "kind"});

// Ctrl+Up after an e typed in the middle of the text: the accent keys read
// the whole text and put it back with the e changed.
void BM_CtrlUpInBox(benchmark::State& state) {
  FilledBox filled(static_cast<std::size_t>(state.range(0)), static_cast<Kind>(state.range(1)));
  CardTextBox& box = filled.Box();
  for (auto _ : state) {
    SendKey(box, Qt::Key_E, {}, QStringLiteral("e"));
    Settle();
    Timed(state, [&] { SendKey(box, Qt::Key_Up, Qt::ControlModifier); });
    SendKey(box, Qt::Key_Backspace);
    Settle();
  }
  if (box.Text().size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("lost");
  PerRound(state);
}
BENCHMARK(BM_CtrlUpInBox)->Apply(SizesAndKinds)->ArgNames({"bytes", "kind"});

// One notch of the mouse wheel over the box, down and, at the end, up again.
void BM_ScrollStep(benchmark::State& state) {
  FilledBox filled(static_cast<std::size_t>(state.range(0)), static_cast<Kind>(state.range(1)));
  QAbstractScrollArea& box = filled.Box();
  QScrollBar& bar = *box.verticalScrollBar();
  bar.setValue(bar.maximum() / 2);
  Settle();
  bool down = true;
  for (auto _ : state) {
    if (bar.value() == bar.maximum()) down = false;
    if (bar.value() == bar.minimum()) down = true;
    Timed(state, [&] { WheelNotch(*box.viewport(), QPointF(10, 10), down); });
  }
  PerRound(state);
}
BENCHMARK(BM_ScrollStep)->Apply(SizesAndKinds)->ArgNames({"bytes", "kind"});

// A paint of the box, scrolled to the middle of its text.
void BM_RepaintBox(benchmark::State& state) {
  FilledBox filled(static_cast<std::size_t>(state.range(0)), static_cast<Kind>(state.range(1)));
  QAbstractScrollArea& box = filled.Box();
  box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum() / 2);
  Settle();
  for (auto _ : state) Timed(state, [&] { box.viewport()->repaint(); });
  PerRound(state);
}
BENCHMARK(BM_RepaintBox)->Apply(SizesAndKinds)->ArgNames({"bytes", "kind"});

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

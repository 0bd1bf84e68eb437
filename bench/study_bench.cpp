// How opening a set and judging an answer grow with the size of the set: both
// must stay linear, a million cards included.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cards/flashcard.h"
#include "cards/setfile.h"
#include "study/session.h"
#include "tests/study/fake_study_view.h"
#include "tests/support/temp_dir.h"

namespace mnemora {
namespace {

using testing::FakeStudyView;

std::string WriteNumberedSet(const testing::TempDir& dir, int cards) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(cards));
  for (int i = 0; i < cards; ++i) {
    lines.push_back(EncodeSetLine("front " + std::to_string(i) + " -=- back " + std::to_string(i)));
  }
  const std::string path = dir.File("set.qcd");
  testing::WriteBytes(path, JoinLines(lines));
  return path;
}

void BM_OpenSet(benchmark::State& state) {
  testing::TempDir dir;
  const std::string path = WriteNumberedSet(dir, static_cast<int>(state.range(0)));
  FakeStudyView view;
  StudySession session(view);
  for (auto _ : state) {
    session.ButtonLoadSetClick(path);
    benchmark::DoNotOptimize(session.Fields().TotalCards);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenSet)
    ->RangeMultiplier(2)
    ->Range(1 << 17, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Automatic learning with no missed card ahead scans every card after the
// chosen one: the slowest answer there is.
void BM_JudgeWithAutomaticLearning(benchmark::State& state) {
  testing::TempDir dir;
  const std::string path = WriteNumberedSet(dir, static_cast<int>(state.range(0)));
  FakeStudyView view;
  StudySession session(view);
  session.ButtonLoadSetClick(path);
  view.automatic = true;
  view.show_front = true;
  session.ButtonStartClick(StartSender::Button);
  for (auto _ : state) {
    const int asked = session.Fields().CurrentIndex;
    view.memo_back.SetText(CardAt(*session.Fields().CardList, asked)->Back);
    VirtualKey key = kKeyReturn;
    session.MemoFCKeyDown(Side::Back, key, {});
  }
  if (view.right != static_cast<int>(state.iterations())) state.SkipWithError("a wrong answer");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_JudgeWithAutomaticLearning)
    ->RangeMultiplier(2)
    ->Range(1 << 17, 1 << 20)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace mnemora

BENCHMARK_MAIN();

// Judging one answer with "Automatic Learning" on, at 10,000 to 1,000,000
// cards: the search for a missed card must stay linear in the set's size.
// (The study window's open is measured with the codec in cards_bench.)
#include <benchmark/benchmark.h>

#include <string>

#include "bench/cardset.h"
#include "cards/flashcard.h"
#include "study/session.h"
#include "tests/study/fake_study_view.h"
#include "tests/support/temp_dir.h"

namespace mnemora {
namespace {

using testing::FakeStudyView;

// Automatic learning with no missed card ahead scans every card after the
// chosen one: the slowest answer there is.
void BM_JudgeWithAutomaticLearning(benchmark::State& state) {
  testing::TempDir dir;
  const std::string path = dir.File("set.qcd");
  testing::WriteBytes(path, bench::RealisticSetFile(static_cast<int>(state.range(0))));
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
}
BENCHMARK(BM_JudgeWithAutomaticLearning)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mnemora

BENCHMARK_MAIN();

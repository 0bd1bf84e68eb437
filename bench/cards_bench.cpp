// The set file codec and the split of a file into lines, beside memcpy and
// Qt's percent codec on the same bytes, and opening and saving whole sets of
// 10,000 to 1,000,000 cards.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/cardset.h"
#include "cards/fast/textarena.h"
#include "cards/flashcard.h"
#include "cards/linelist.h"
#include "cards/setcodec.h"
#include "cards/setfile.h"
#include "study/session.h"
#include "tests/study/fake_study_view.h"
#include "tests/support/temp_dir.h"

namespace mnemora::bench {
namespace {

constexpr std::size_t kCodecBytes = std::size_t{64} << 20;

// The 64 MiB set, made once: its card lines, its file, and the file's path.
struct CodecSet {
  CodecSet() : lines(CardLinesOfFileSize(kCodecBytes)) {
    for (const std::string& line : lines) {
      file += EncodeSetLine(line);
      file += "\r\n";
      text += line;
      text += "\r\n";
    }
    path = dir.File("codec.qcd");
    testing::WriteBytes(path, file);
  }
  testing::TempDir dir;
  std::vector<std::string> lines;
  std::string file;  // encoded
  std::string text;  // the card lines, not encoded
  std::string path;
};

const CodecSet& Codec() {
  static const CodecSet set;
  return set;
}

LineList ListOf(const std::vector<std::string>& lines) {
  LineList list;
  list.Reserve(static_cast<int>(lines.size()));
  for (const std::string& line : lines) list.Add(line);
  return list;
}

// Every codec figure counts the bytes of the set file, so they compare directly.
void CountFileBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Codec().file.size()));
}

void BM_Memcpy(benchmark::State& state) {
  const std::string& source = Codec().file;
  std::vector<char> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::ClobberMemory();
  }
  CountFileBytes(state);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_EncodeSetLines(benchmark::State& state) {
  const std::vector<std::string>& lines = Codec().lines;
  for (auto _ : state) {
    state.PauseTiming();
    LineList list = ListOf(lines);
    state.ResumeTiming();
    EncodeSetLines(list);
    state.PauseTiming();
    list.Clear();
    state.ResumeTiming();
  }
  CountFileBytes(state);
}
BENCHMARK(BM_EncodeSetLines)->Unit(benchmark::kMillisecond);

void BM_DecodeSetLines(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    LineList list;
    list.LoadFromFile(Codec().path);
    state.ResumeTiming();
    DecodeSetLines(list);
    state.PauseTiming();
    list.Clear();
    state.ResumeTiming();
  }
  CountFileBytes(state);
}
BENCHMARK(BM_DecodeSetLines)->Unit(benchmark::kMillisecond);

// Splitting the file's text into line views, as an open does while it reads.
void BM_SplitLines(benchmark::State& state) {
  const std::string& file = Codec().file;
  TextViews lines;
  lines.reserve(file.size() / 16 + 1);
  for (auto _ : state) {
    lines.clear();
    codec::SplitLineViews(file, lines);
    benchmark::DoNotOptimize(lines.data());
  }
  CountFileBytes(state);
}
BENCHMARK(BM_SplitLines)->Unit(benchmark::kMillisecond);

// Qt's codec on the whole text at once, its best case; it knows no "+".
void BM_QtToPercentEncoding(benchmark::State& state) {
  const QByteArray text = QByteArray::fromStdString(Codec().text);
  for (auto _ : state) benchmark::DoNotOptimize(text.toPercentEncoding("!$'()*@", "~"));
  CountFileBytes(state);
}
BENCHMARK(BM_QtToPercentEncoding)->Unit(benchmark::kMillisecond);

void BM_QtFromPercentEncoding(benchmark::State& state) {
  const QByteArray file = QByteArray::fromStdString(Codec().file);
  for (auto _ : state) benchmark::DoNotOptimize(QByteArray::fromPercentEncoding(file));
  CountFileBytes(state);
}
BENCHMARK(BM_QtFromPercentEncoding)->Unit(benchmark::kMillisecond);

// Set files, each written once under its name.
const std::string& SetFileNamed(const std::string& name, const std::function<std::string()>& make) {
  static testing::TempDir dir;
  static std::map<std::string, std::string> paths;
  auto [at, made] = paths.try_emplace(name, dir.File(name + ".qcd"));
  if (made) testing::WriteBytes(at->second, make());
  return at->second;
}

const std::string& SetFile(int cards) {
  return SetFileNamed(std::to_string(cards), [cards] { return RealisticSetFile(cards); });
}

void Sizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
}

// The study window's open: the old set freed, the file read and decoded and
// every card's record made. The first open of the process is left out.
void BM_StudyOpen(benchmark::State& state) {
  const std::string& path = SetFile(static_cast<int>(state.range(0)));
  testing::FakeStudyView view;
  StudySession session(view);
  session.ButtonLoadSetClick(path);
  for (auto _ : state) session.ButtonLoadSetClick(path);
  if (session.Fields().TotalCards != state.range(0)) state.SkipWithError("cards missing");
}
BENCHMARK(BM_StudyOpen)->Apply(Sizes);

// The same for a set of one card line of 1 MB to 100 MB, and for the same
// bytes in short cards.
void OpenAgain(benchmark::State& state, const std::string& path, int cards) {
  testing::FakeStudyView view;
  StudySession session(view);
  session.ButtonLoadSetClick(path);
  for (auto _ : state) session.ButtonLoadSetClick(path);
  if (cards > 0 && session.Fields().TotalCards != cards) state.SkipWithError("not one card");
}

void FileSizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(1'000'000)->Arg(10'000'000)->Arg(100'000'000)->Unit(benchmark::kMillisecond);
}

void BM_StudyOpenOneLine(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  OpenAgain(
      state,
      SetFileNamed("one line " + std::to_string(bytes), [bytes] { return OneLineSetFile(bytes); }),
      1);
}
BENCHMARK(BM_StudyOpenOneLine)->Apply(FileSizes);

void BM_StudyOpenShortCards(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  OpenAgain(state,
            SetFileNamed("short cards " + std::to_string(bytes),
                         [bytes] { return SetFileOfSize(bytes); }),
            0);
}
BENCHMARK(BM_StudyOpenShortCards)->Apply(FileSizes);

// The editor's save: the lines it holds encoded and written, checked, flushed
// to disk and renamed over the old file.
void BM_SaveSetFile(benchmark::State& state) {
  const LineList lines = ListOf(RealisticCardLines(static_cast<int>(state.range(0))));
  testing::TempDir dir;
  const std::string path = dir.File("saved.qcd");
  for (auto _ : state) SaveSetFile(lines, path);
}
BENCHMARK(BM_SaveSetFile)->Apply(Sizes);

// The same bytes written as the save writes them, with and without the flush
// to disk, to tell the disk's share of a save from the program's.
bool WriteFile(const std::string& path, const std::string& bytes, bool sync) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const bool written =
      ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  const bool synced = !sync || ::fsync(fd) == 0;
  return ::close(fd) == 0 && written && synced;
}

void BM_WriteFile(benchmark::State& state) {
  const std::string bytes = RealisticSetFile(static_cast<int>(state.range(0)));
  const bool sync = state.range(1) != 0;
  testing::TempDir dir;
  for (auto _ : state) {
    if (!WriteFile(dir.File("plain.qcd"), bytes, sync)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteFile)
    ->ArgNames({"cards", "fsync"})
    ->ArgsProduct({{10'000, 100'000, 1'000'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mnemora::bench

BENCHMARK_MAIN();

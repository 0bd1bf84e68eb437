// Every way a set file's text is read, split, decoded, turned into records,
// encoded and saved, run on the portable and on the vector kernel over the same
// files: the edge cases of a set file, and generated files whose line lengths
// cross every block and buffer of the kernels, with empty lines first, last
// and in runs. Both kernels must give what the one-line functions give.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "cards/errors.h"
#include "cards/flashcard.h"
#include "cards/linelist.h"
#include "cards/setcodec.h"
#include "cards/setfile.h"
#include "tests/support/set_files.h"
#include "tests/support/temp_dir.h"

namespace mnemora {
namespace {

using codec::Kernel;
using testing::EdgeSetFiles;
using testing::EncodedLine;
using testing::FileOf;
using testing::LinesByTheRules;
using testing::ReadBytes;
using testing::SetFileCase;
using testing::TempDir;
using testing::WriteBytes;
using Lines = std::vector<std::string>;

constexpr std::size_t kKiB = 1024;

Lines LinesOf(const LineList& list) { return {list.Texts().begin(), list.Texts().end()}; }

LineList ListOf(const Lines& lines) {
  LineList list;
  for (const std::string& line : lines) list.Add(line);
  return list;
}

// The decoded lines, or the message of the decoding error.
struct Decoded {
  Lines lines;
  std::string error;
};

Decoded Decode(LineList& list) {
  try {
    DecodeSetLines(list);
  } catch (const DecodeError& e) {
    return {{}, e.what()};
  }
  return {LinesOf(list), {}};
}

// What every path made of one file's text.
struct Paths {
  Lines read;
  Lines split;
  Decoded as_read;
  Decoded added;
  Decoded with_records;
  Lines fronts;
  Lines backs;
  Lines encoded;
  std::string saved;
};

Paths RunPaths(const std::string& text, const TempDir& dir) {
  Paths paths;
  WriteBytes(dir.File("set.qcd"), text);
  LineList list;
  list.LoadFromFile(dir.File("set.qcd"));
  paths.read = LinesOf(list);
  paths.split = SplitLines(text);
  paths.as_read = Decode(list);
  LineList added = ListOf(paths.read);
  paths.added = Decode(added);
  LineList with_records = ListOf(paths.read);
  AttachCards(with_records);
  paths.with_records = Decode(with_records);
  if (!paths.as_read.error.empty()) return paths;

  AttachCards(list);
  for (int i = 0; i < list.Count(); ++i) {
    paths.fronts.emplace_back(CardAt(list, i)->Front);
    paths.backs.emplace_back(CardAt(list, i)->Back);
  }
  SaveSetFile(list, dir.File("saved.qcd"));
  paths.saved = ReadBytes(dir.File("saved.qcd"));
  EncodeSetLines(list);
  paths.encoded = LinesOf(list);
  return paths;
}

// Compares without printing megabytes: the sizes, then the first line that differs.
void ExpectSame(const Lines& actual, const Lines& expected, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    ADD_FAILURE() << what << ": line " << i << " differs (" << actual[i].size() << " and "
                  << expected[i].size() << " bytes)";
    return;
  }
}

void ExpectSame(const Decoded& actual, const Decoded& expected, const std::string& what) {
  EXPECT_EQ(actual.error, expected.error) << what;
  ExpectSame(actual.lines, expected.lines, what);
}

// What the one-line functions make of the file.
Paths Expected(const std::string& text) {
  Paths paths;
  paths.read = LinesByTheRules(text);
  paths.split = paths.read;
  for (const std::string& line : paths.read) {
    paths.as_read.lines.push_back(DecodeSetLine(line));
    const FlashCard card = ParseCardLine(paths.as_read.lines.back());
    paths.fronts.emplace_back(card.Front);
    paths.backs.emplace_back(card.Back);
    paths.encoded.push_back(EncodeSetLine(paths.as_read.lines.back()));
  }
  paths.added = paths.as_read;
  paths.with_records = paths.as_read;
  paths.saved = JoinLines(paths.encoded);
  return paths;
}

void ExpectSame(const Paths& actual, const Paths& expected, const std::string& what) {
  ExpectSame(actual.read, expected.read, what + ", read");
  ExpectSame(actual.split, expected.split, what + ", split");
  ExpectSame(actual.as_read, expected.as_read, what + ", decoded as read");
  ExpectSame(actual.added, expected.added, what + ", decoded as added");
  ExpectSame(actual.with_records, expected.with_records, what + ", decoded with records");
  ExpectSame(actual.fronts, expected.fronts, what + ", fronts");
  ExpectSame(actual.backs, expected.backs, what + ", backs");
  ExpectSame(actual.encoded, expected.encoded, what + ", encoded");
  EXPECT_TRUE(actual.saved == expected.saved) << what << ", saved";
}

std::vector<Kernel> BothKernels() { return {Kernel::Portable, Kernel::Vector}; }

const char* Name(Kernel kernel) { return kernel == Kernel::Portable ? "portable" : "vector"; }

// Lines of every length up to a few blocks of the widest vector, lines about
// as long as a run of decoding and a step of reading, and a great many short
// ones, so that line ends fall on every place of those blocks; empty lines
// first, last and in runs.
std::string GeneratedFile(unsigned seed) {
  std::mt19937 random(seed);
  Lines lines = {"", "", ""};
  for (std::size_t length = 0; length <= 200; ++length)
    lines.push_back(EncodedLine(random, length));
  for (const std::size_t around : {128 * kKiB, 256 * kKiB}) {
    for (const std::size_t length : {around - 1, around, around + 1}) {
      lines.push_back(EncodedLine(random, length));
    }
  }
  for (int i = 0; i < 8000; ++i) {
    if (random() % 50 == 0) {
      const int run = 1 + static_cast<int>(random() % 5);
      for (int j = 0; j < run; ++j) lines.emplace_back();
    } else {
      lines.push_back(EncodedLine(random, random() % 150));
    }
  }
  lines.insert(lines.end(), {"", ""});
  std::shuffle(lines.begin() + 3, lines.end() - 2, random);
  return FileOf(lines, random);
}

class KernelPathsTest : public ::testing::TestWithParam<SetFileCase> {
 protected:
  void SetUp() override {
    if (codec::FastestKernel() != Kernel::Vector) {
      GTEST_SKIP() << "this processor has no vector kernel to hold against the portable one";
    }
  }
};

TEST_P(KernelPathsTest, BothKernelsGiveWhatTheOneLineFunctionsGive) {
  TempDir dir;
  const std::string& text = GetParam().text;
  const Paths expected = Expected(text);
  for (const Kernel kernel : BothKernels()) {
    codec::KernelChoice choice(kernel);
    ASSERT_EQ(codec::CurrentKernel(), kernel);
    ExpectSame(RunPaths(text, dir), expected, Name(kernel));
  }
}

std::vector<SetFileCase> Cases() {
  std::vector<SetFileCase> cases = EdgeSetFiles();
  for (const unsigned seed : {1u, 2u, 3u}) {
    cases.push_back({"Generated" + std::to_string(seed), GeneratedFile(seed)});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, KernelPathsTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace mnemora

// Saves that the system fails at each step (write, fsync, rename, ...) or that
// are killed between writing and committing, injected by strace into the real
// save routine. The old set file must come through byte for byte, and the only
// thing a kill may leave behind is a hidden temporary file, never the set.
// Reads that fail are refused as a whole.
#include <signal.h>
#include <sys/wait.h>

#include <cctype>
#include <regex>
#include <tuple>

#include <gtest/gtest.h>

#include "tests/faults/driver.h"
#include "tests/support/temp_dir.h"

namespace mnemora {
namespace {

using testing::ChildResult;
using testing::ReadBytes;
using testing::RunDriver;
using testing::RunDriverInjected;
using testing::TempDir;
using testing::WriteBytes;

const std::string kOldSet = "old+-%3D-+set\r\n";
// About 90,000 bytes: more than one page, less than a pipe's worth of nothing.
constexpr int kCards = 3000;

// The bytes a save of kCards cards writes when nothing goes wrong.
std::string CleanSave() {
  TempDir dir;
  const ChildResult saved = RunDriver({"save", dir.File("set.qcd"), std::to_string(kCards)});
  EXPECT_TRUE(saved.Exited(0)) << saved.out << saved.Ending();
  return ReadBytes(dir.File("set.qcd"));
}

using testing::FailedSaveReport;
using testing::SaveArgs;
using testing::SaveThrough;

class FailedSaveTest : public ::testing::TestWithParam<std::tuple<std::string, SaveThrough>> {};

// "523" is an error number without a system text ("Unknown error 523"): the
// message says the file could not be written all the same.
TEST_P(FailedSaveTest, ReportsTheErrorAndKeepsTheOldFile) {
  const auto& [injection, through] = GetParam();
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, kOldSet);
  const ChildResult result = RunDriverInjected(injection, SaveArgs(through, path, kCards));
  const bool creating = injection.starts_with("fchmod");
  EXPECT_EQ(result.out,
            FailedSaveReport(
                through, creating ? "Cannot create file " + path : "Stream write error", kCards));
  EXPECT_TRUE(result.Exited(through == SaveThrough::Routine ? 1 : 0)) << result.Ending();
  EXPECT_EQ(ReadBytes(path), kOldSet);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
}

std::string FaultName(const std::string& injection) {
  std::string name;
  for (char c : injection) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

const auto kWriteFaults = ::testing::Values("write:error=ENOSPC:when=1", "write:error=EIO:when=1");
// The window's event loop writes to its own wake-up descriptor, so strace, which
// counts calls, cannot single out the set's write there; the full disk and the
// file-size limit fail the editor's writes for real.
const auto kOtherFaults = ::testing::Values(
    "fchmod:error=EPERM", "fchmod:error=523", "fsync:error=EIO", "fsync:error=523",
    "rename,renameat,renameat2:error=EIO", "rename,renameat,renameat2:error=523");

INSTANTIATE_TEST_SUITE_P(Writes, FailedSaveTest,
                         ::testing::Combine(kWriteFaults, ::testing::Values(SaveThrough::Routine)),
                         [](const auto& info) { return FaultName(std::get<0>(info.param)); });
INSTANTIATE_TEST_SUITE_P(Injected, FailedSaveTest,
                         ::testing::Combine(kOtherFaults, ::testing::Values(SaveThrough::Routine,
                                                                            SaveThrough::Editor)),
                         [](const auto& info) {
                           return FaultName(std::get<0>(info.param)) + "_" +
                                  testing::Name(std::get<1>(info.param));
                         });

TEST(InterruptedSaveTest, AWriteInterruptedBeforeItStartsIsRetried) {
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, kOldSet);
  const ChildResult result =
      RunDriverInjected("write:error=EINTR:when=1", SaveArgs(SaveThrough::Routine, path, kCards));
  EXPECT_TRUE(result.Exited(0)) << result.out << result.Ending();
  EXPECT_EQ(ReadBytes(path), CleanSave());
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
}

struct Kill {
  std::string injection;
  bool written;  // whether the temporary file holds the whole new set
  SaveThrough through;
};

void PrintTo(const Kill& kill, std::ostream* os) {
  *os << kill.injection << " " << testing::Name(kill.through);
}

class KilledSaveTest : public ::testing::TestWithParam<Kill> {};

TEST_P(KilledSaveTest, LeavesTheOldFileAndAtMostAHiddenTemporaryOne) {
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, kOldSet);
  const ChildResult result =
      RunDriverInjected(GetParam().injection, SaveArgs(GetParam().through, path, kCards));
  EXPECT_TRUE(WIFSIGNALED(result.status) && WTERMSIG(result.status) == SIGKILL)
      << result.out << result.Ending();
  EXPECT_EQ(ReadBytes(path), kOldSet);

  const std::vector<std::string> names = dir.Names();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(\.set\.qcd\.[A-Za-z0-9]{6})"))) << names[0];
  EXPECT_EQ(names[1], "set.qcd");
  // The editor's set is the card it opened and the cards it added.
  const std::string new_set =
      (GetParam().through == SaveThrough::Editor ? kOldSet : "") + CleanSave();
  EXPECT_EQ(ReadBytes(dir.File(names[0])), GetParam().written ? new_set : "");
}

INSTANTIATE_TEST_SUITE_P(
    Injected, KilledSaveTest,
    ::testing::Values(Kill{"write:signal=KILL:when=1", false, SaveThrough::Routine},
                      Kill{"fsync:signal=KILL", true, SaveThrough::Routine},
                      Kill{"rename,renameat,renameat2:signal=KILL", true, SaveThrough::Routine},
                      Kill{"fsync:signal=KILL", true, SaveThrough::Editor},
                      Kill{"rename,renameat,renameat2:signal=KILL", true, SaveThrough::Editor}));

struct FailedRead {
  std::string injection;
  std::string out;
};

class FailedReadTest : public ::testing::TestWithParam<FailedRead> {};

TEST_P(FailedReadTest, RefusesTheFileOrRetries) {
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, kOldSet);
  const ChildResult result = RunDriverInjected(GetParam().injection, {"open", path}, path);
  EXPECT_EQ(result.out,
            GetParam().out == "refused" ? "Cannot open file " + path + "\n" : GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Injected, FailedReadTest,
    ::testing::Values(FailedRead{"read:error=EIO", "refused"},
                      FailedRead{"read:error=EIO:when=2", "refused"},
                      FailedRead{"read:error=523", "refused"},
                      FailedRead{"fstat,newfstatat,statx:error=EIO", "refused"},
                      FailedRead{"read:error=EINTR:when=1", "opened 1 lines, 11 bytes\n"}));

}  // namespace
}  // namespace mnemora

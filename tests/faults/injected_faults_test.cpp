// Saves that the system fails at each step (write, fsync, rename, ...) or that
// are killed between writing and committing, injected by strace into the real
// save routine. The old set file must come through byte for byte, and the only
// thing a kill may leave behind is a hidden temporary file, never the set.
// Reads that fail are refused as a whole.
#include <signal.h>
#include <sys/wait.h>

#include <regex>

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
const std::string kCards = "3000";

// The bytes a save of kCards cards writes when nothing goes wrong.
std::string CleanSave() {
  TempDir dir;
  const ChildResult saved = RunDriver({"save", dir.File("set.qcd"), kCards});
  EXPECT_TRUE(saved.Exited(0)) << saved.out << saved.Ending();
  return ReadBytes(dir.File("set.qcd"));
}

class FailedSaveTest : public ::testing::TestWithParam<std::string> {};

// "523" is an error number without a system text ("Unknown error 523"): the
// message says the file could not be written all the same.
TEST_P(FailedSaveTest, ReportsTheErrorAndKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, kOldSet);
  const ChildResult result = RunDriverInjected(GetParam(), {"save", path, kCards});
  const bool creating = GetParam().starts_with("fchmod");
  EXPECT_EQ(result.out, (creating ? "Cannot create file " + path : "Stream write error") + "\n");
  EXPECT_TRUE(result.Exited(1)) << result.Ending();
  EXPECT_EQ(ReadBytes(path), kOldSet);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
}

INSTANTIATE_TEST_SUITE_P(Injected, FailedSaveTest,
                         ::testing::Values("fchmod:error=EPERM", "fchmod:error=523",
                                           "write:error=ENOSPC:when=1", "write:error=EIO:when=1",
                                           "fsync:error=EIO", "fsync:error=523",
                                           "rename,renameat,renameat2:error=EIO",
                                           "rename,renameat,renameat2:error=523"));

TEST(InterruptedSaveTest, AWriteInterruptedBeforeItStartsIsRetried) {
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, kOldSet);
  const ChildResult result = RunDriverInjected("write:error=EINTR:when=1", {"save", path, kCards});
  EXPECT_TRUE(result.Exited(0)) << result.out << result.Ending();
  EXPECT_EQ(ReadBytes(path), CleanSave());
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
}

struct Kill {
  std::string injection;
  bool written;  // whether the temporary file holds the whole new set
};

class KilledSaveTest : public ::testing::TestWithParam<Kill> {};

TEST_P(KilledSaveTest, LeavesTheOldFileAndAtMostAHiddenTemporaryOne) {
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, kOldSet);
  const ChildResult result = RunDriverInjected(GetParam().injection, {"save", path, kCards});
  EXPECT_TRUE(WIFSIGNALED(result.status) && WTERMSIG(result.status) == SIGKILL)
      << result.out << result.Ending();
  EXPECT_EQ(ReadBytes(path), kOldSet);

  const std::vector<std::string> names = dir.Names();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(\.set\.qcd\.[A-Za-z0-9]{6})"))) << names[0];
  EXPECT_EQ(names[1], "set.qcd");
  EXPECT_EQ(ReadBytes(dir.File(names[0])), GetParam().written ? CleanSave() : "");
}

INSTANTIATE_TEST_SUITE_P(Injected, KilledSaveTest,
                         ::testing::Values(Kill{"write:signal=KILL:when=1", false},
                                           Kill{"fsync:signal=KILL", true},
                                           Kill{"rename,renameat,renameat2:signal=KILL", true}));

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

// Saves that fail for real, through the save routine and through the editor
// window: a full file system (a small tmpfs in a private mount namespace, with
// 0 and 8 KiB free), a file-size limit, and, through the editor, a limit of
// memory. The old set file must stay exactly
// as it was, no temporary file may stay behind, and the editor must still hold
// every card, marked unsaved, with the error in its error box.
#include <sys/mount.h>
#include <sys/resource.h>

#include <filesystem>
#include <tuple>

#include <gtest/gtest.h>

#include "tests/faults/driver.h"
#include "tests/faults/full_disk.h"
#include "tests/support/temp_dir.h"

namespace mnemora {
namespace {

using testing::ChildResult;
using testing::FailedSaveReport;
using testing::ReadBytes;
using testing::RunDriver;
using testing::RunInChild;
using testing::SaveArgs;
using testing::SaveThrough;
using testing::WriteBytes;

const std::string kOldSet = "old+-%3D-+set\r\n";
// About 100,000 bytes of set file.
constexpr int kCards = 3000;

// The driver's report, whether the old file was kept, and what the directory holds.
std::string SaveAndLook(SaveThrough through, const std::string& dir) {
  const std::string path = dir + "/set.qcd";
  const ChildResult saved = RunDriver(SaveArgs(through, path, kCards));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& name : names) listing += name + ",";
  return saved.out + saved.Ending() + "|" +
         (ReadBytes(path) == kOldSet ? "old kept" : "old changed") + "|" + listing;
}

// Runs in the child: the old file on a full tmpfs, then the save.
std::string SaveOntoFullTmpfs(SaveThrough through, off_t free_bytes) {
  if (std::string failed = testing::EnterMountNamespace(); !failed.empty()) return failed;
  char pattern[] = "/tmp/mnemora-full-XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") != 0) return "mount tmpfs failed";
  WriteBytes(dir + "/set.qcd", kOldSet);
  testing::Fill(dir, free_bytes);
  const std::string result = SaveAndLook(through, dir);
  ::umount(dir.c_str());
  ::rmdir(dir.c_str());
  return result;
}

// Runs in the child: the old file, then the save under a limit of 50,000 bytes
// per file. The driver starts with the signal dispositions of the test, as a
// program started by a user does: the program itself must keep the limit's
// signal from ending it.
std::string SaveOverTheSizeLimit(SaveThrough through, const std::string& dir) {
  WriteBytes(dir + "/set.qcd", kOldSet);
  const rlimit limit{50000, 50000};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  return SaveAndLook(through, dir);
}

struct Fault {
  const char* name;
  off_t free_bytes;  // -1: no full disk but the file-size limit
};

class RealSaveFaultTest : public ::testing::TestWithParam<std::tuple<Fault, SaveThrough>> {};

TEST_P(RealSaveFaultTest, ReportsTheErrorAndKeepsTheOldFileAndTheCards) {
  const auto& [fault, through] = GetParam();
  testing::TempDir dir;
  const std::string result = RunInChild([&] {
    return fault.free_bytes < 0 ? SaveOverTheSizeLimit(through, dir.path().string())
                                : SaveOntoFullTmpfs(through, fault.free_bytes);
  });
  const std::string others = fault.free_bytes < 0 ? "" : "filler,";
  const std::string exit = through == SaveThrough::Routine ? " [exit 1]" : "";
  EXPECT_EQ(result, FailedSaveReport(through, "Stream write error", kCards) + exit + "|old kept|" +
                        others + "set.qcd,");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RealSaveFaultTest,
    ::testing::Combine(::testing::Values(Fault{"NothingFree", 0}, Fault{"EightKiBFree", 8192},
                                         Fault{"FileSizeLimit", -1}),
                       ::testing::Values(SaveThrough::Routine, SaveThrough::Editor)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" +
             testing::Name(std::get<1>(info.param));
    });

#ifdef MNEMORA_PRLIMIT
// One card of 50 MB, opened in the editor under `ulimit -v 300000`: the open
// fits, but the save encodes the card in one piece of up to three bytes a
// byte, which does not. The error names the file, the editor keeps every card
// unsaved, and the old file stays.
TEST(MemoryLimitTest, ASaveBeyondTheLimitNamesTheFileAndKeepsTheCards) {
  if (!testing::kAddressSpaceLimitsWork) GTEST_SKIP() << "built with AddressSanitizer";
  testing::TempDir dir;
  const std::string path = dir.File("set.qcd");
  const std::string old_set = std::string(std::size_t{50} << 20, 'x') + "+-%3D-+y\r\n";
  WriteBytes(path, old_set);
  const ChildResult result = testing::RunDriverThrough({testing::WithAddressSpace(300'000)},
                                                       SaveArgs(SaveThrough::Editor, path, 1));
  EXPECT_EQ(result.out,
            FailedSaveReport(SaveThrough::Editor, "Not enough memory to save " + path, 1));
  EXPECT_TRUE(result.Exited(0)) << result.Ending();
  EXPECT_TRUE(ReadBytes(path) == old_set);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
}
#endif

}  // namespace
}  // namespace mnemora

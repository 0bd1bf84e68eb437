// Sets the user may not write or read, tested without root's override of
// permissions: the save is refused and leaves the old file and nothing else,
// the open is refused.
#include <sys/stat.h>

#include <tuple>

#include <gtest/gtest.h>

#include "tests/faults/driver.h"
#include "tests/support/temp_dir.h"

namespace mnemora {
namespace {

using testing::ChildResult;
using testing::ReadBytes;
using testing::RunDriverWithoutOverride;
using testing::TempDir;
using testing::WriteBytes;

const std::string kOldSet = "old+-%3D-+set\r\n";

struct Denied {
  mode_t directory_mode;
  mode_t file_mode;
};

using testing::FailedSaveReport;
using testing::SaveArgs;
using testing::SaveThrough;

class DeniedSaveTest : public ::testing::TestWithParam<std::tuple<Denied, SaveThrough>> {};

TEST_P(DeniedSaveTest, IsRefusedAndLeavesTheOldFile) {
  const auto& [denied, through] = GetParam();
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, kOldSet);
  ASSERT_EQ(::chmod(path.c_str(), denied.file_mode), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), denied.directory_mode), 0);
  const ChildResult result = RunDriverWithoutOverride(SaveArgs(through, path, 100));
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(result.out, FailedSaveReport(through, "Cannot create file " + path, 100));
  EXPECT_TRUE(result.Exited(through == SaveThrough::Routine ? 1 : 0)) << result.Ending();
  EXPECT_EQ(ReadBytes(path), kOldSet);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DeniedSaveTest,
    ::testing::Combine(::testing::Values(Denied{0500, 0600},   // read-only directory
                                         Denied{0700, 0400},   // read-only file
                                         Denied{0500, 0400}),  // both
                       ::testing::Values(SaveThrough::Routine, SaveThrough::Editor)));

class DeniedOpenTest : public ::testing::TestWithParam<Denied> {};

TEST_P(DeniedOpenTest, IsRefused) {
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, kOldSet);
  ASSERT_EQ(::chmod(path.c_str(), GetParam().file_mode), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), GetParam().directory_mode), 0);
  const ChildResult result = RunDriverWithoutOverride({"open", path});
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(result.out, "Cannot open file " + path + "\n");
  EXPECT_TRUE(result.Exited(1)) << result.Ending();
}

INSTANTIATE_TEST_SUITE_P(Modes, DeniedOpenTest,
                         ::testing::Values(Denied{0700, 0200},    // file without read permission
                                           Denied{0700, 0000},    // file without any
                                           Denied{0600, 0600}));  // directory without search

TEST(DeniedOpenTest, TheSameFileOpensOnceItMayBeRead) {
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, kOldSet);
  ASSERT_EQ(::chmod(path.c_str(), 0400), 0);
  const ChildResult result = RunDriverWithoutOverride({"open", path});
  EXPECT_EQ(result.out, "opened 1 lines, 11 bytes\n");
}

}  // namespace
}  // namespace mnemora

// Sets the user may not write or read, tested without root's override of
// permissions: the save is refused and leaves the old file and nothing else,
// the open is refused. And folders that refuse a new file or the rename over
// the set while the set itself may be written: a read-only folder, and a
// shared folder with the sticky bit where the set is another user's file of
// mode 666, saved by a third user. There the set is written in place.
#include <sys/stat.h>

#include <tuple>

#include <gtest/gtest.h>

#include "tests/faults/driver.h"
#include "tests/faults/refusing_folder.h"
#include "tests/support/temp_dir.h"

namespace mnemora {
namespace {

using testing::ChildResult;
using testing::Launcher;
using testing::ReadBytes;
using testing::RunDriverWithoutOverride;
using testing::TempDir;
using testing::WriteBytes;

const std::string kOldSet = "old+-%3D-+set\r\n";
constexpr int kCards = 100;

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
  const ChildResult result = RunDriverWithoutOverride(SaveArgs(through, path, kCards));
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(result.out, FailedSaveReport(through, "Cannot create file " + path, kCards));
  EXPECT_TRUE(result.Exited(through == SaveThrough::Routine ? 1 : 0)) << result.Ending();
  EXPECT_EQ(ReadBytes(path), kOldSet);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
}

INSTANTIATE_TEST_SUITE_P(Modes, DeniedSaveTest,
                         ::testing::Combine(::testing::Values(Denied{0700, 0400},  // read-only file
                                                              Denied{0500, 0400}),  // and folder
                                            ::testing::Values(SaveThrough::Routine,
                                                              SaveThrough::Editor)));

using testing::Folder;
using testing::Name;

// The set in a folder that refuses the atomic save, and a way to start the
// driver as a user whom it refuses; an empty list where that cannot be done.
std::vector<Launcher> RefusingFolder(Folder folder, const TempDir& dir, const std::string& path) {
  WriteBytes(path, kOldSet);
  return testing::RefusingFolder(folder, dir.path().string(), path);
}

// The set's owner and permissions: a write in place keeps them.
std::string OwnerAndMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "gone";
  return std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " +
         std::to_string(st.st_mode & 07777);
}

std::string NewSet(SaveThrough through) {
  return (through == SaveThrough::Editor ? kOldSet : "") + testing::NewSet(kCards);
}

class InPlaceSaveTest : public ::testing::TestWithParam<std::tuple<Folder, SaveThrough>> {};

TEST_P(InPlaceSaveTest, WritesTheSetOverItsOwnFile) {
  const auto& [folder, through] = GetParam();
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  const std::vector<Launcher> saver = RefusingFolder(folder, dir, path);
  if (saver.empty()) GTEST_SKIP() << "needs root to save as another user";
  const std::string before = OwnerAndMode(path);
  const ChildResult result = testing::RunDriverThrough(saver, SaveArgs(through, path, kCards));
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(result.out, through == SaveThrough::Routine
                            ? "saved " + std::to_string(NewSet(through).size()) + " bytes\n"
                            : "open: no message\nsave: no message\ncaption: set.qcd\n"
                              "modified: no\ncards: " +
                                  std::to_string(kCards + 1) + " as before\n");
  EXPECT_TRUE(result.Exited(0)) << result.Ending();
  EXPECT_EQ(ReadBytes(path), NewSet(through));
  EXPECT_EQ(OwnerAndMode(path), before);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
}

INSTANTIATE_TEST_SUITE_P(Folders, InPlaceSaveTest,
                         ::testing::Combine(::testing::Values(Folder::ReadOnly, Folder::Sticky),
                                            ::testing::Values(SaveThrough::Routine,
                                                              SaveThrough::Editor)),
                         [](const auto& info) {
                           return std::string(Name(std::get<0>(info.param))) + "_" +
                                  testing::Name(std::get<1>(info.param));
                         });

// A link from a folder the user may write to a set in one that refuses: the
// save follows the link and writes the set in place there.
TEST(InPlaceSaveTest, ThroughALinkIntoARefusingFolder) {
  TempDir dir;
  TempDir other;
  const std::string path = dir.File("set.qcd");
  const std::vector<Launcher> saver = RefusingFolder(Folder::ReadOnly, dir, path);
  ASSERT_EQ(::symlink(path.c_str(), other.File("link.qcd").c_str()), 0);
  const ChildResult result = testing::RunDriverThrough(
      saver, SaveArgs(SaveThrough::Routine, other.File("link.qcd"), kCards));
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_TRUE(result.Exited(0)) << result.out << result.Ending();
  EXPECT_EQ(ReadBytes(path), NewSet(SaveThrough::Routine));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
  EXPECT_EQ(other.Names(), std::vector<std::string>{"link.qcd"});
}

// The set is written over the old one and then cut where it ends, so nothing
// of a longer old set stays behind it.
TEST(InPlaceSaveTest, LeavesNothingOfALongerOldSet) {
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  const std::vector<Launcher> saver = RefusingFolder(Folder::ReadOnly, dir, path);
  WriteBytes(path, testing::NewSet(10 * kCards));
  const ChildResult result =
      testing::RunDriverThrough(saver, SaveArgs(SaveThrough::Routine, path, kCards));
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_TRUE(result.Exited(0)) << result.out << result.Ending();
  EXPECT_EQ(ReadBytes(path), NewSet(SaveThrough::Routine));
}

#ifdef MNEMORA_STRACE
// A write in place that fails: before its first byte is written over, the
// file is kept; from then on, the message says it may be incomplete (even
// where the failed write changed nothing), and the editor keeps every card,
// unsaved.
struct InPlaceFault {
  const char* name;
  const char* injection;  // into the calls on the set's file only
  bool incomplete;
  const char* left;  // what the file then holds: "old" or "new"
};

class InPlaceFaultTest
    : public ::testing::TestWithParam<std::tuple<InPlaceFault, Folder, SaveThrough>> {};

TEST_P(InPlaceFaultTest, SaysWhetherTheFileMayBeIncomplete) {
  const auto& [fault, folder, through] = GetParam();
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  std::vector<Launcher> saver = RefusingFolder(folder, dir, path);
  if (saver.empty()) GTEST_SKIP() << "needs root to save as another user";
  const std::string before = OwnerAndMode(path);
  // The tracer goes first, as root: traced from there it follows the save into
  // the other user, while a tracer started as that user could not reach the
  // driver in a build under a folder only root may enter, such as /root.
  saver.insert(saver.begin(), testing::Injecting({fault.injection}, {path}));
  const ChildResult result = testing::RunDriverThrough(saver, SaveArgs(through, path, kCards));
  ::chmod(dir.path().c_str(), 0700);
  const std::string message = fault.incomplete
                                  ? "Stream write error. The file " + path + " may be incomplete"
                                  : "Stream write error";
  EXPECT_EQ(result.out, FailedSaveReport(through, message, kCards));
  EXPECT_TRUE(result.Exited(through == SaveThrough::Routine ? 1 : 0)) << result.Ending();
  const std::string left = fault.left;
  EXPECT_EQ(ReadBytes(path), left == "old" ? kOldSet : NewSet(through));
  EXPECT_EQ(OwnerAndMode(path), before);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
}

// A file system that cannot take room ahead (fallocate) is written in place
// all the same.
TEST(InPlaceSaveTest, WhereNoRoomCanBeTakenAheadIsWrittenAllTheSame) {
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  std::vector<Launcher> saver = RefusingFolder(Folder::ReadOnly, dir, path);
  saver.insert(saver.begin(), testing::Injecting({"fallocate:error=EOPNOTSUPP"}, {path}));
  const ChildResult result =
      testing::RunDriverThrough(saver, SaveArgs(SaveThrough::Routine, path, kCards));
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_TRUE(result.Exited(0)) << result.out << result.Ending();
  EXPECT_EQ(ReadBytes(path), NewSet(SaveThrough::Routine));
}

INSTANTIATE_TEST_SUITE_P(
    Injected, InPlaceFaultTest,
    ::testing::Combine(
        ::testing::Values(InPlaceFault{"NoRoom", "fallocate:error=ENOSPC", false, "old"},
                          InPlaceFault{"Write", "write:error=ENOSPC:when=1", true, "old"},
                          InPlaceFault{"CutOff", "ftruncate:error=EIO", true, "new"},
                          InPlaceFault{"Flush", "fsync:error=EIO:when=1", true, "new"}),
        ::testing::Values(Folder::ReadOnly, Folder::Sticky),
        ::testing::Values(SaveThrough::Routine, SaveThrough::Editor)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + Name(std::get<1>(info.param)) + "_" +
             testing::Name(std::get<2>(info.param));
    });
#endif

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

// Saves that fail for real, through the save routine and through the editor
// window: a full file system (a small tmpfs in a private mount namespace, with
// 0 and 8 KiB free), a file-size limit, the same for the saves in place, and,
// through the editor, a limit of memory. The old set file must stay exactly
// as it was, no temporary file may stay behind, and the editor must still hold
// every card, marked unsaved, with the error in its error box.
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <optional>
#include <tuple>

#include <gtest/gtest.h>

#include "tests/faults/driver.h"
#include "tests/faults/full_disk.h"
#include "tests/faults/refusing_folder.h"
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
std::string SaveAndLook(SaveThrough through, const std::string& dir,
                        const std::vector<testing::Launcher>& launchers = {}) {
  const std::string path = dir + "/set.qcd";
  const ChildResult saved = testing::RunDriverThrough(launchers, SaveArgs(through, path, kCards));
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

// The saves that write in place: into a folder that refuses the atomic save,
// and onto a file with a second name. A full disk and the file-size limit
// are known before the first byte of the old set is written over: the save
// refuses, and the old set stays whole under both names. (In the sticky
// folder the new file, which may be made there, fails first.) The full disk
// is a tmpfs, and an ext4 image, where a fallocate that fails may keep what it
// took; the disk must have as much room afterwards as before.
struct InPlace {
  const char* name;
  std::optional<testing::Folder> folder;  // none: a second name
};

struct InPlaceFault {
  const char* name;
  const char* file_system;  // a full one, or none for the file-size limit
};

void PrintTo(const InPlace& road, std::ostream* os) { *os << road.name; }
void PrintTo(const InPlaceFault& fault, std::ostream* os) { *os << fault.name; }

// Mounts a small file system of that type on `dir`, in the child's own mount
// namespace; gives what failed, or an empty text.
std::string MountSmall(const std::string& type, const std::string& dir) {
  if (type == "tmpfs") {
    return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") == 0 ? "" : "mount tmpfs failed";
  }
  const std::string image = dir + ".img";
  WriteBytes(image, "");
  if (::truncate(image.c_str(), 4 << 20) != 0) return "no image";
  // A loop device may be missing where the tests run in a container.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{MNEMORA_MKFS_EXT4, "-q", "-F", image},
        std::vector<std::string>{MNEMORA_MOUNT, "-o", "loop", image, dir}}) {
    const ChildResult done = testing::RunProgram(command);
    if (!done.Exited(0)) {
      ::unlink(image.c_str());
      return "skip: " + command.front() + ": " + done.out;
    }
  }
  ::unlink(image.c_str());
  ::rmdir((dir + "/lost+found").c_str());
  return "";
}

// Blocks free on the file system of `dir`.
unsigned long long FreeBlocks(const std::string& dir) {
  struct statvfs st {};
  return ::statvfs(dir.c_str(), &st) == 0 ? st.f_bfree : 0;
}

// Runs in the child: the old set, made to be written in place, then the save
// on a full disk or beyond the file-size limit.
std::string SaveInPlace(const InPlace& road, const InPlaceFault& fault, SaveThrough through,
                        const std::string& temp) {
  std::string dir = temp;
  if (fault.file_system != nullptr) {
    if (std::string failed = testing::EnterMountNamespace(); !failed.empty()) return failed;
    char pattern[] = "/tmp/mnemora-full-XXXXXX";
    dir = ::mkdtemp(pattern);
    if (std::string failed = MountSmall(fault.file_system, dir); !failed.empty()) {
      ::rmdir(dir.c_str());
      return failed;
    }
  }
  const std::string path = dir + "/set.qcd";
  WriteBytes(path, kOldSet);
  if (!road.folder && ::link(path.c_str(), (dir + "/link.qcd").c_str()) != 0) return "no link";
  if (fault.file_system != nullptr) testing::Fill(dir, 8192);
  const unsigned long long free_before = FreeBlocks(dir);
  std::vector<testing::Launcher> launchers;
  if (road.folder) {
    launchers = testing::RefusingFolder(*road.folder, dir, path);
    if (launchers.empty()) return "skip: needs root to save as another user";
  }
  const rlimit limit{50000, 50000};
  if (fault.file_system == nullptr) ::setrlimit(RLIMIT_FSIZE, &limit);
  std::string result = SaveAndLook(through, dir, launchers);
  if (fault.file_system != nullptr) {
    result += FreeBlocks(dir) == free_before ? "|room as before" : "|room lost";
    ::umount(dir.c_str());
    ::rmdir(dir.c_str());
  }
  return result;
}

class InPlaceRealFaultTest
    : public ::testing::TestWithParam<std::tuple<InPlaceFault, InPlace, SaveThrough>> {};

TEST_P(InPlaceRealFaultTest, IsRefusedBeforeTheOldSetIsWrittenOver) {
  const auto& [fault, road, through] = GetParam();
  testing::TempDir dir;
  const std::string result =
      RunInChild([&] { return SaveInPlace(road, fault, through, dir.path().string()); });
  if (result.starts_with("skip: ")) GTEST_SKIP() << result;
  const std::string exit = through == SaveThrough::Routine ? " [exit 1]" : "";
  const std::string others =
      std::string(fault.file_system != nullptr ? "filler," : "") + (road.folder ? "" : "link.qcd,");
  const std::string room = fault.file_system != nullptr ? "|room as before" : "";
  EXPECT_EQ(result, FailedSaveReport(through, "Stream write error", kCards) + exit + "|old kept|" +
                        others + "set.qcd," + room);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InPlaceRealFaultTest,
    ::testing::Combine(::testing::Values(InPlaceFault{"FullTmpfs", "tmpfs"},
                                         InPlaceFault{"FullExt4", "ext4"},
                                         InPlaceFault{"FileSizeLimit", nullptr}),
                       ::testing::Values(InPlace{"SecondName", std::nullopt},
                                         InPlace{"ReadOnlyFolder", testing::Folder::ReadOnly},
                                         InPlace{"StickyFolder", testing::Folder::Sticky}),
                       ::testing::Values(SaveThrough::Routine, SaveThrough::Editor)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_" +
             testing::Name(std::get<2>(info.param));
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

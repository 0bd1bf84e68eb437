// Saves that the system fails at each step (write, fsync, link, rename, ...) or
// that are killed on the way, injected by strace into the real save routine and
// the editor's Save Set. The old set file must come through byte for byte; a
// kill may leave a hidden file only at the rename, or where the file system
// has no unnamed files, and the next save removes it. Reads that fail are
// refused as a whole.
#include <signal.h>
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <thread>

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

std::string CleanSave() { return testing::NewSet(kCards); }

using testing::FailedSaveReport;
using testing::SaveArgs;
using testing::SaveThrough;

// Where a save makes its new file: unnamed, as the file systems here allow, or
// under the set's hidden name, as on a file system without unnamed files (the
// folder's O_TMPFILE open is failed with the kernel's EOPNOTSUPP for those).
enum class NewFile { Unnamed, Hidden };

// A save opens the set's folder twice: first to look for leftovers of killed
// saves, then to make its new file there.
std::string FailingNewFile(const char* error) {
  return std::string("openat:error=") + error + ":when=2";
}

// A save with faults injected into its system calls. Faults on the new file
// under a hidden name, and on the creation of the unnamed one, are injected
// only into the calls on the set's folder and hidden name.
struct InjectedSave {
  std::vector<std::string> injections;
  NewFile new_file;
  SaveThrough through;
  bool on_the_folder = false;
};

ChildResult RunInjectedSave(const InjectedSave& save, const TempDir& dir) {
  std::vector<std::string> injections = save.injections;
  std::vector<std::string> only;
  if (save.new_file == NewFile::Hidden) {
    injections.insert(injections.begin(), FailingNewFile("EOPNOTSUPP"));
  }
  if (save.new_file == NewFile::Hidden || save.on_the_folder) {
    only = {dir.path().string(), dir.File(".set.qcd.saving")};
  }
  return RunDriverInjected(injections, SaveArgs(save.through, dir.File("set.qcd"), kCards), only);
}

std::string TestName(const InjectedSave& save) {
  std::string name = save.new_file == NewFile::Hidden ? "Hidden_" : "";
  for (char c : save.injections.front()) {
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name + "_" + testing::Name(save.through);
}

struct FailedSave : InjectedSave {
  bool creating;  // fails as the new file is made: "Cannot create file"
};

void PrintTo(const FailedSave& save, std::ostream* os) { *os << TestName(save); }

class FailedSaveTest : public ::testing::TestWithParam<FailedSave> {};

// "523" is an error number without a system text ("Unknown error 523"): the
// message says the file could not be written all the same.
TEST_P(FailedSaveTest, ReportsTheErrorAndKeepsTheOldFile) {
  const FailedSave& save = GetParam();
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, kOldSet);
  const ChildResult result = RunInjectedSave(save, dir);
  EXPECT_EQ(result.out,
            FailedSaveReport(save.through,
                             save.creating ? "Cannot create file " + path : "Stream write error",
                             kCards));
  EXPECT_TRUE(result.Exited(save.through == SaveThrough::Routine ? 1 : 0)) << result.Ending();
  EXPECT_EQ(ReadBytes(path), kOldSet);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
}

std::vector<FailedSave> FailedSaves() {
  std::vector<FailedSave> saves;
  // The window's event loop writes to its own wake-up descriptor, so strace,
  // which counts calls, cannot single out the set's write there unless only
  // the calls on the set's files are counted; the full disk and the file-size
  // limit fail the editor's writes for real.
  for (const char* write : {"write:error=ENOSPC:when=1", "write:error=EIO:when=1"}) {
    saves.push_back({{{write}, NewFile::Unnamed, SaveThrough::Routine}, false});
  }
  for (const SaveThrough through : {SaveThrough::Routine, SaveThrough::Editor}) {
    for (const char* create : {"fchmod:error=EPERM", "fchmod:error=523"}) {
      saves.push_back({{{create}, NewFile::Unnamed, through}, true});
    }
    saves.push_back({{{FailingNewFile("EIO")}, NewFile::Unnamed, through, true}, true});
    for (const char* write :
         {"fsync:error=EIO", "fsync:error=523", "linkat:error=EIO",
          "rename,renameat,renameat2:error=EIO", "rename,renameat,renameat2:error=523"}) {
      saves.push_back({{{write}, NewFile::Unnamed, through}, false});
    }
    for (const char* write :
         {"write:error=ENOSPC:when=1", "fsync:error=EIO", "rename,renameat,renameat2:error=EIO"}) {
      saves.push_back({{{write}, NewFile::Hidden, through}, false});
    }
  }
  return saves;
}

INSTANTIATE_TEST_SUITE_P(Injected, FailedSaveTest, ::testing::ValuesIn(FailedSaves()),
                         [](const auto& info) { return TestName(info.param); });

// A write interrupted before it starts is retried; a kernel that lets only a
// privileged process link a descriptor itself (ENOENT) gets its name through
// /proc.
TEST(RetriedSaveTest, EndsWithTheNewSetAndNothingElse) {
  for (const char* injection : {"write:error=EINTR:when=1", "linkat:error=ENOENT:when=1"}) {
    SCOPED_TRACE(injection);
    TempDir dir;
    const std::string path = dir.File("set.qcd");
    WriteBytes(path, kOldSet);
    const ChildResult result =
        RunDriverInjected({injection}, SaveArgs(SaveThrough::Routine, path, kCards));
    EXPECT_TRUE(result.Exited(0)) << result.out << result.Ending();
    EXPECT_EQ(ReadBytes(path), CleanSave());
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
  }
}

// What a kill leaves beside the set: nothing, or the hidden file with no data
// yet or with the whole new set.
enum class Left { Nothing, Empty, Whole };

struct Kill : InjectedSave {
  Left left;
};

void PrintTo(const Kill& kill, std::ostream* os) { *os << TestName(kill); }

class KilledSaveTest : public ::testing::TestWithParam<Kill> {};

TEST_P(KilledSaveTest, LeavesTheOldSetAndWhatTheNextSaveRemoves) {
  const Kill& kill = GetParam();
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, kOldSet);
  const ChildResult result = RunInjectedSave(kill, dir);
  EXPECT_TRUE(WIFSIGNALED(result.status) && WTERMSIG(result.status) == SIGKILL)
      << result.out << result.Ending();
  EXPECT_EQ(ReadBytes(path), kOldSet);

  if (kill.left == Left::Nothing) {
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
  } else {
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{".set.qcd.saving", "set.qcd"}));
    // The editor's set is the card it opened and the cards it added.
    const std::string new_set = (kill.through == SaveThrough::Editor ? kOldSet : "") + CleanSave();
    EXPECT_EQ(ReadBytes(dir.File(".set.qcd.saving")), kill.left == Left::Whole ? new_set : "");
  }
  // Nobody holds a leftover: the next save takes its name and puts it in place.
  const ChildResult next = RunDriver(SaveArgs(SaveThrough::Routine, path, kCards));
  EXPECT_TRUE(next.Exited(0)) << next.out << next.Ending();
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
  EXPECT_EQ(ReadBytes(path), CleanSave());
}

std::vector<Kill> Kills() {
  std::vector<Kill> kills{
      {{{"write:signal=KILL:when=1"}, NewFile::Unnamed, SaveThrough::Routine}, Left::Nothing}};
  for (const SaveThrough through : {SaveThrough::Routine, SaveThrough::Editor}) {
    kills.push_back({{{"fsync:signal=KILL"}, NewFile::Unnamed, through}, Left::Nothing});
    kills.push_back({{{"linkat:signal=KILL"}, NewFile::Unnamed, through}, Left::Nothing});
    // The one moment that leaves a file: linked under the hidden name, not yet
    // renamed.
    kills.push_back(
        {{{"rename,renameat,renameat2:signal=KILL"}, NewFile::Unnamed, through}, Left::Whole});
    kills.push_back({{{"write:signal=KILL:when=1"}, NewFile::Hidden, through}, Left::Empty});
    kills.push_back({{{"fsync:signal=KILL"}, NewFile::Hidden, through}, Left::Whole});
    kills.push_back(
        {{{"rename,renameat,renameat2:signal=KILL"}, NewFile::Hidden, through}, Left::Whole});
  }
  return kills;
}

INSTANTIATE_TEST_SUITE_P(Injected, KilledSaveTest, ::testing::ValuesIn(Kills()),
                         [](const auto& info) { return TestName(info.param); });

// Two saves of one set killed between the link and the rename, the second
// while the first still held the set's hidden name: each leaves a whole new
// set, under the hidden name and under one with a suffix. The next save,
// through the routine or the editor, removes both.
class TwoKilledSavesTest : public ::testing::TestWithParam<SaveThrough> {};

TEST_P(TwoKilledSavesTest, LeaveWhatTheNextSaveRemoves) {
  const SaveThrough through = GetParam();
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, kOldSet);
  const char* kRename = "rename,renameat,renameat2";
  // The first waits at its rename until it is killed below.
  testing::Launcher waiting = testing::Injecting({std::string(kRename) + ":delay_enter=60s"});
  waiting.argv.insert(waiting.argv.end(),
                      {MNEMORA_SET_DRIVER, "save", path, std::to_string(kCards)});
  const testing::StartedProgram first = testing::StartProgram(waiting.argv, waiting.env);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(dir.File(".set.qcd.saving")) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const ChildResult second =
      RunDriverInjected({std::string(kRename) + ":signal=KILL"}, SaveArgs(through, path, kCards));
  ::kill(-first.pid, SIGKILL);
  const ChildResult killed = first.Finish();
  EXPECT_TRUE(WIFSIGNALED(killed.status)) << killed.out << killed.Ending();
  EXPECT_TRUE(WIFSIGNALED(second.status) && WTERMSIG(second.status) == SIGKILL)
      << second.out << second.Ending();

  const std::string new_set = (through == SaveThrough::Editor ? kOldSet : "") + CleanSave();
  const std::vector<std::string> left = dir.Names();
  ASSERT_EQ(left.size(), 3u) << ::testing::PrintToString(left);
  EXPECT_EQ(left[0], ".set.qcd.saving");
  EXPECT_EQ(left[1].size(), std::string(".set.qcd.saving.XXXXXX").size()) << left[1];
  EXPECT_EQ(ReadBytes(dir.File(left[0])), CleanSave());
  EXPECT_EQ(ReadBytes(dir.File(left[1])), new_set);
  EXPECT_EQ(ReadBytes(path), kOldSet);

  const ChildResult next = RunDriver(SaveArgs(through, path, kCards));
  EXPECT_TRUE(next.Exited(0)) << next.out << next.Ending();
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
  EXPECT_EQ(ReadBytes(path), new_set);
}

INSTANTIATE_TEST_SUITE_P(Injected, TwoKilledSavesTest,
                         ::testing::Values(SaveThrough::Routine, SaveThrough::Editor),
                         [](const auto& info) { return testing::Name(info.param); });

// Where the new file has the hidden name from the start, it has that name a
// moment before the save holds it. A second save that looks for leftovers in
// that moment (made long here: the first waits before it takes the lock) takes
// it for one and removes it; the first save must then take another name, not
// fail at its rename.
TEST(HiddenNameTest, ASaveWhoseNewFileWasTakenForALeftoverGoesOn) {
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, kOldSet);
  testing::Launcher slow =
      testing::Injecting({FailingNewFile("EOPNOTSUPP"), "flock:delay_enter=3s:when=1"},
                         {dir.path().string(), dir.File(".set.qcd.saving")});
  slow.argv.insert(slow.argv.end(), {MNEMORA_SET_DRIVER, "save", path, std::to_string(kCards)});
  const testing::StartedProgram first = testing::StartProgram(slow.argv, slow.env);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(dir.File(".set.qcd.saving")) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const ChildResult second = RunDriver({"save", path, "3"});
  const ChildResult result = first.Finish();
  EXPECT_TRUE(second.Exited(0)) << second.out << second.Ending();
  EXPECT_TRUE(result.Exited(0)) << result.out << result.Ending();
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
  // Whichever renamed last.
  const std::string set = ReadBytes(path);
  EXPECT_TRUE(set == CleanSave() || set == testing::NewSet(3));
}

struct FailedRead {
  std::string injection;
  std::string out;
};

class FailedReadTest : public ::testing::TestWithParam<FailedRead> {};

TEST_P(FailedReadTest, RefusesTheFileOrRetries) {
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, kOldSet);
  const ChildResult result = RunDriverInjected({GetParam().injection}, {"open", path}, {path});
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

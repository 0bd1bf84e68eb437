// Saves killed at random moments, and the hidden name a save may leave. Each
// kill comes at a moment drawn evenly from the length of an unkilled save,
// counted from just before the save starts. Afterwards the set must be the old
// one or the new one byte for byte, and nothing may stay beside it but what a
// kill between the link and the rename leaves: the whole new set under the
// hidden name, which the next save removes.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "tests/faults/driver.h"
#include "tests/support/temp_dir.h"

namespace mnemora {
namespace {

using testing::ChildResult;
using testing::ReadBytes;
using testing::StartedProgram;
using testing::TempDir;
using testing::WriteBytes;

using Clock = std::chrono::steady_clock;

// A set of 7 MB: large enough that the save starts the disk on its first part
// and lets go of the old file aside, as it does for large sets.
constexpr int kCards = 200'000;
constexpr int kKills = 200;

// The driver opens the new set from `from` and saves it over `path`.
StartedProgram StartSave(const std::string& from, const std::string& path) {
  return testing::StartProgram({MNEMORA_SET_DRIVER, "resave", from, path});
}

// Reads the driver's output until it says the save starts.
bool WaitForMark(const StartedProgram& save) {
  std::string out;
  char c = 0;
  while (out.find("saving\n") == std::string::npos) {
    if (::read(save.out, &c, 1) != 1) return false;
    out += c;
  }
  return true;
}

// How long an unkilled save takes, from its mark to its end.
Clock::duration SaveLength(const std::string& from, const std::string& path) {
  std::vector<Clock::duration> lengths;
  for (int i = 0; i < 3; ++i) {
    const StartedProgram save = StartSave(from, path);
    EXPECT_TRUE(WaitForMark(save));
    const Clock::time_point start = Clock::now();
    const ChildResult result = save.Finish();
    lengths.push_back(Clock::now() - start);
    EXPECT_TRUE(result.Exited(0)) << result.out << result.Ending();
  }
  std::sort(lengths.begin(), lengths.end());
  return lengths[1];
}

TEST(RandomKillTest, LeavesTheOldSetOrTheNewOneAndNothingElse) {
  TempDir dir;
  TempDir source;
  const std::string from = source.File("new.qcd");
  ASSERT_TRUE(testing::RunDriver({"save", from, std::to_string(kCards)}).Exited(0));
  const std::string new_set = ReadBytes(from);
  ASSERT_GT(new_set.size(), std::size_t{7} << 20);
  const std::string path = dir.File("set.qcd");
  const std::string hidden = dir.File(".set.qcd.saving");
  const Clock::duration length = SaveLength(from, path);
  ASSERT_EQ(ReadBytes(path), new_set);
  // The old set differs from the new one from its first byte on.
  std::string old_set;
  while (old_set.size() < new_set.size() / 2) old_set += "old+-%3D-+set\r\n";

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<Clock::rep> moment(0, length.count());
  int kills = 0, tries = 0, olds = 0, news = 0, torn = 0, left_in_the_gap = 0, leftovers = 0;
  while (kills < kKills && tries < 3 * kKills) {
    ++tries;
    WriteBytes(path, old_set);
    const StartedProgram save = StartSave(from, path);
    ASSERT_TRUE(WaitForMark(save));
    std::this_thread::sleep_for(Clock::duration(moment(random)));
    ::kill(save.pid, SIGKILL);
    const ChildResult result = save.Finish();
    if (!WIFSIGNALED(result.status)) continue;  // the save was done before the kill
    ++kills;

    const std::string set = ReadBytes(path);
    olds += set == old_set;
    news += set == new_set;
    torn += set != old_set && set != new_set;
    for (const std::string& name : dir.Names()) {
      if (name == "set.qcd") continue;
      // Linked, not yet renamed: the next save takes the name back.
      if (name == ".set.qcd.saving" && set == old_set && ReadBytes(hidden) == new_set) {
        ++left_in_the_gap;
        const ChildResult next = StartSave(from, path).Finish();
        EXPECT_TRUE(next.Exited(0)) << next.out << next.Ending();
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
      } else {
        ++leftovers;
        ADD_FAILURE() << "left behind: " << name;
      }
    }
  }
  std::cout << kills << " kills in " << tries << " saves of "
            << std::chrono::duration<double, std::milli>(length).count() << " ms: " << olds
            << " old, " << news << " new, " << torn << " torn, " << left_in_the_gap
            << " left between link and rename, " << leftovers << " other leftovers\n";
  EXPECT_EQ(kills, kKills);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(leftovers, 0);
  // Both ends of the save were met, so the kills fell all along it.
  EXPECT_GT(olds, 0);
  EXPECT_GT(news, 0);
}

// A hidden file that another save holds is in use: a save beside it leaves it
// alone and still replaces the set.
TEST(HiddenNameTest, HeldByAnotherSaveIsLeftAlone) {
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, "old+-%3D-+set\r\n");
  WriteBytes(dir.File(".set.qcd.saving"), "another save");
  const int held = ::open(dir.File(".set.qcd.saving").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const ChildResult saved = testing::RunDriver({"save", path, "3"});
  ::close(held);
  EXPECT_TRUE(saved.Exited(0)) << saved.out << saved.Ending();
  EXPECT_EQ(ReadBytes(path),
            "card+0+caf%E9+-%3D-+back+0\r\ncard+1+caf%E9+-%3D-+back+1\r\n"
            "card+2+caf%E9+-%3D-+back+2\r\n");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{".set.qcd.saving", "set.qcd"}));
  EXPECT_EQ(ReadBytes(dir.File(".set.qcd.saving")), "another save");
}

// A save removes the leftovers of its set's killed saves, whatever their
// suffix, and nothing else: not one that a save holds, not a name that only
// looks alike, not another set's, and not a link, a folder or a file with
// another name.
TEST(HiddenNameTest, TheNextSaveRemovesTheSetsOwnLeftoversAndNothingElse) {
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, "old+-%3D-+set\r\n");
  for (const char* leftover : {".set.qcd.saving", ".set.qcd.saving.a1B2c3"}) {
    WriteBytes(dir.File(leftover), "a killed save's set");
  }
  const std::vector<std::string> alike = {
      ".other.qcd.saving",      ".other.qcd.saving.a1B2c3", ".set.qcd.saving-a1B2c3",
      ".set.qcd.saving.a1-2c3", ".set.qcd.saving.a1B2c",    ".set.qcd.saving.a1B2c34",
      ".set.qcd.saving.qcd",    ".set.qcd.savings",         "set.qcd.saving"};
  for (const std::string& name : alike) WriteBytes(dir.File(name), "not a leftover");
  WriteBytes(dir.File(".set.qcd.saving.Held00"), "held");
  WriteBytes(dir.File("twice"), "two names");
  ASSERT_EQ(::link(dir.File("twice").c_str(), dir.File(".set.qcd.saving.Twice0").c_str()), 0);
  ASSERT_EQ(::symlink("twice", dir.File(".set.qcd.saving.Link00").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.File(".set.qcd.saving.Dir000").c_str(), 0700), 0);
  const int held = ::open(dir.File(".set.qcd.saving.Held00").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  const ChildResult saved = testing::RunDriver({"save", path, "3"});
  ::close(held);
  EXPECT_TRUE(saved.Exited(0)) << saved.out << saved.Ending();
  std::vector<std::string> kept = alike;
  kept.insert(kept.end(), {".set.qcd.saving.Dir000", ".set.qcd.saving.Held00",
                           ".set.qcd.saving.Link00", ".set.qcd.saving.Twice0", "set.qcd", "twice"});
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(dir.Names(), kept);
  EXPECT_EQ(ReadBytes(dir.File(".set.qcd.saving.Held00")), "held");
  EXPECT_EQ(ReadBytes(path),
            "card+0+caf%E9+-%3D-+back+0\r\ncard+1+caf%E9+-%3D-+back+1\r\n"
            "card+2+caf%E9+-%3D-+back+2\r\n");
}

}  // namespace
}  // namespace mnemora

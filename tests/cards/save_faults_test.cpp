// Saves that fail for real (a full file system, a file-size limit) must leave
// the old set file exactly as it was and no temporary file behind.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include <gtest/gtest.h>

#include "cards/errors.h"
#include "cards/linelist.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace mnemora {
namespace {

using testing::ReadBytes;
using testing::RunInChild;
using testing::TempDir;
using testing::WriteBytes;

const std::string kOldSet = "old+-%3D-+set\r\n";

// About 100,000 bytes of card lines.
LineList BigSet() {
  LineList list;
  for (int i = 0; i < 2000; ++i)
    list.Add("card number " + std::to_string(i) + " -=- " + std::string(30, 'x'));
  return list;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out);
}

// A private mount namespace, as root or, failing that, as a mapped user.
std::string EnterMountNamespace() {
  if (::unshare(CLONE_NEWNS) != 0) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return "unshare failed";
    WriteFile("/proc/self/setgroups", "deny");
    WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return "mount private failed";
  return "";
}

// Fills the file system under dir until only about `free_bytes` are left.
void Fill(const std::string& dir, off_t free_bytes) {
  const std::string filler = dir + "/filler";
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
  const std::string block(4096, 'f');
  off_t size = 0;
  for (;;) {
    const ssize_t n = ::write(fd, block.data(), block.size());
    if (n <= 0) break;
    size += n;
  }
  ::ftruncate(fd, std::max<off_t>(0, size - free_bytes));
  ::close(fd);
}

// Runs in the child: the old file, the full tmpfs, the save, and what is left.
std::string SaveOntoFullTmpfs(off_t free_bytes) {
  if (std::string failed = EnterMountNamespace(); !failed.empty()) return failed;
  char pattern[] = "/tmp/mnemora-full-XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") != 0) return "mount tmpfs failed";
  const std::string path = dir + "/set.qcd";
  WriteBytes(path, kOldSet);
  Fill(dir, free_bytes);

  std::string message = "saved";
  try {
    BigSet().SaveToFile(path);
  } catch (const FileError& e) {
    message = e.what();
  }
  std::string names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names += entry.path().filename().string() + ",";
  }
  const std::string old = ReadBytes(path);
  ::umount(dir.c_str());
  ::rmdir(dir.c_str());
  return message + "|" + (old == kOldSet ? "old kept" : "old changed") + "|" + names;
}

TEST(SaveFaultTest, FullFileSystemLeavesTheOldFile) {
  for (off_t free_bytes : {off_t{0}, off_t{8192}}) {
    const std::string result = RunInChild([&] { return SaveOntoFullTmpfs(free_bytes); });
    // The directory listing order is the file system's; both names are expected.
    EXPECT_TRUE(result == "Stream write error|old kept|filler,set.qcd," ||
                result == "Stream write error|old kept|set.qcd,filler,")
        << "free " << free_bytes << ": " << result;
  }
}

TEST(SaveFaultTest, FileSizeLimitLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, kOldSet);
  const std::string result = RunInChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{50000, 50000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      BigSet().SaveToFile(path);
    } catch (const FileError& e) {
      return std::string(e.what());
    }
    return std::string("saved");
  });
  EXPECT_EQ(result, "Stream write error");
  EXPECT_EQ(ReadBytes(path), kOldSet);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
}

}  // namespace
}  // namespace mnemora

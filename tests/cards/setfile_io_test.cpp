#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "cards/errors.h"
#include "cards/flashcard.h"
#include "cards/linelist.h"
#include "cards/setfile.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace mnemora {
namespace {

using testing::ReadBytes;
using testing::RunInChild;
using testing::TempDir;
using testing::WriteBytes;

std::vector<std::string> Lines(const LineList& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.emplace_back(list.Text(i));
  return lines;
}

std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return "no error";
}

TEST(SetFileTest, WritesTheEncodedLinesWithCrLfAndReadsThemBack) {
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  LineList list;
  for (const char* line : {"a -=- b", "caf\xE9 -=- coffee", "100% -=- all"}) list.Add(line);
  EncodeSetLines(list);
  list.SaveToFile(path);
  EXPECT_EQ(ReadBytes(path), "a+-%3D-+b\r\ncaf%E9+-%3D-+coffee\r\n100%25+-%3D-+all\r\n");

  LineList read;
  read.LoadFromFile(path);
  DecodeSetLines(read);
  EXPECT_EQ(Lines(read),
            (std::vector<std::string>{"a -=- b", "caf\xE9 -=- coffee", "100% -=- all"}));
  EXPECT_EQ(AttachCards(read), 3);
  EXPECT_EQ(CardAt(read, 1)->Front, "caf\xE9 ");
}

struct ReadCase {
  std::string bytes;
  std::vector<std::string> lines;
};

class LoadFromFileTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LoadFromFileTest, SplitsTheFileByItsLineEnds) {
  TempDir dir;
  WriteBytes(dir.File("f.qcd"), GetParam().bytes);
  LineList list;
  list.Add("old line");
  list.LoadFromFile(dir.File("f.qcd"));
  EXPECT_EQ(Lines(list), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFromFileTest,
                         ::testing::Values(ReadCase{"", {}}, ReadCase{"\r\n", {""}},
                                           ReadCase{"a+b\r\nc", {"a+b", "c"}},
                                           ReadCase{"a\nb\n", {"a", "b"}},
                                           ReadCase{"a\n\rb\r\r", {"a", "", "b", ""}}));

struct ZeroCase {
  std::string bytes;
  int position;  // in its line, from 1
  int line;
  int byte;  // of the file, from 1
};

class ZeroByteTest : public ::testing::TestWithParam<ZeroCase> {};

// No set file holds a zero byte: read up to it, the file would lose all that
// follows, and the next save would overwrite it. The message names the line,
// the place in the line and the byte of the file.
TEST_P(ZeroByteTest, AFileWithAZeroByteIsNoSetFileAndLeavesTheListAsItWas) {
  TempDir dir;
  const std::string path = dir.File("f.qcd");
  WriteBytes(path, GetParam().bytes);
  LineList list;
  list.Add("old line");
  const ZeroCase& c = GetParam();
  EXPECT_EQ(MessageOf([&] { list.LoadFromFile(path); }),
            "Not a set file: it holds a zero byte at position " + std::to_string(c.position) +
                ".\nIn " + path + ", line " + std::to_string(c.line) + ", byte " +
                std::to_string(c.byte) + " of the file");
  EXPECT_EQ(Lines(list), std::vector<std::string>{"old line"});
}

INSTANTIATE_TEST_SUITE_P(Files, ZeroByteTest,
                         ::testing::Values(ZeroCase{std::string("\0abc", 4), 1, 1, 1},
                                           ZeroCase{std::string("a\r\nb\0c\r\nd", 9), 2, 2, 5},
                                           ZeroCase{std::string("a\rbc\nd\n\ne\0", 10), 2, 5, 10},
                                           ZeroCase{std::string("a\r\0", 3), 1, 2, 3},
                                           ZeroCase{std::string("ab\r\n\0", 5), 1, 2, 5},
                                           // Past the first step of reading.
                                           ZeroCase{std::string(300000, 'x') + '\0', 300001, 1,
                                                    300001}));

// Each open runs in a child with a deadline: a FIFO without a writer or an
// endless device must be refused at once, not waited on.
TEST(LoadFromFileTest, WhatIsNotARegularReadableFileCannotBeOpened) {
  TempDir dir;
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto link_to = [&](const std::string& target, const std::string& name) {
    EXPECT_EQ(::symlink(target.c_str(), dir.File(name).c_str()), 0);
    return dir.File(name);
  };
  for (const std::string& path :
       {dir.File("missing.qcd"), dir.path().string(), fifo, link_to(dir.path(), "dir-link"),
        link_to(fifo, "fifo-link"), std::string("/dev/null"), std::string("/dev/zero"),
        link_to("/dev/zero", "zero-link"), link_to("missing.qcd", "dangling-link")}) {
    const std::string result = RunInChild(
        [&] {
          LineList list;
          list.Add("kept");
          const std::string message = MessageOf([&] { list.LoadFromFile(path); });
          return message + "|" + std::string(list.Text(0)) + "|" + std::to_string(list.Count());
        },
        std::chrono::seconds(10));
    EXPECT_EQ(result, "Cannot open file " + path + "|kept|1");
  }
}

TEST(SaveToFileTest, EmptyListWritesAnEmptyFile) {
  TempDir dir;
  LineList list;
  list.SaveToFile(dir.File("empty.qcd"));
  EXPECT_EQ(ReadBytes(dir.File("empty.qcd")), "");
  list.Add("x");
  list.LoadFromFile(dir.File("empty.qcd"));
  EXPECT_EQ(list.Count(), 0);
}

TEST(SaveToFileTest, ReplacesTheOldFileAndLeavesNothingElse) {
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, "old contents that are longer than the new ones\r\n");
  ::chmod(path.c_str(), 0640);
  LineList list;
  list.Add("new");
  list.SaveToFile(path);
  EXPECT_EQ(ReadBytes(path), "new\r\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++n;
  return n;
}

// The old file of a large set is let go of after the save returns; it must
// still be gone from the directory at once and let go of soon.
TEST(SaveToFileTest, ALargeReplacedFileIsGoneAndItsDescriptorClosed) {
  TempDir dir;
  const std::string path = dir.File("set.qcd");
  WriteBytes(path, std::string(std::size_t{6} << 20, 'x') + "\r\n");
  const std::size_t before = OpenDescriptors();
  LineList list;
  list.Add("new");
  list.SaveToFile(path);
  EXPECT_EQ(ReadBytes(path), "new\r\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"set.qcd"});
  std::size_t now = OpenDescriptors();
  for (int tries = 0; now > before && tries < 200; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    now = OpenDescriptors();
  }
  EXPECT_EQ(now, before);
}

TEST(SaveToFileTest, WritesThroughASymbolicLink) {
  TempDir dir;
  WriteBytes(dir.File("real.qcd"), "old\r\n");
  ASSERT_EQ(::symlink("real.qcd", dir.File("link.qcd").c_str()), 0);
  LineList list;
  list.Add("new");
  list.SaveToFile(dir.File("link.qcd"));
  EXPECT_EQ(ReadBytes(dir.File("real.qcd")), "new\r\n");
  struct stat st {};
  ASSERT_EQ(::lstat(dir.File("link.qcd").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(SaveToFileTest, ANameThatFillsTheNameLimitCanBeSavedAgain) {
  TempDir dir;
  const std::string path = dir.File(std::string(NAME_MAX - 4, 'n') + ".qcd");
  LineList list;
  list.Add("first");
  list.SaveToFile(path);
  list.SetText(0, "second");
  list.SaveToFile(path);
  EXPECT_EQ(ReadBytes(path), "second\r\n");
  EXPECT_EQ(dir.Names().size(), 1u);
}

TEST(SaveToFileTest, APathThatCannotBeCreatedIsRefused) {
  TempDir dir;
  LineList list;
  list.Add("x");
  for (const std::string& path : {dir.File("no/such/dir.qcd"), dir.path().string()}) {
    EXPECT_EQ(MessageOf([&] { list.SaveToFile(path); }), "Cannot create file " + path);
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace mnemora

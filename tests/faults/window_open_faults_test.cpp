// What each window holds after an open that fails: a folder, a FIFO without a
// writer and a link to it, a file the user may not read, malformed escapes in
// the first, a middle and the last line, files that are no set files (a zero
// byte before the third card, an escape of a zero byte, a program, and a
// hollow file of gigabytes), and a set too large for a real limit of memory.
// The real windows run in the driver with a deadline, so an open that hangs
// fails the test. The study window then holds no set and shows what a new
// window shows (closing asks nothing); the editor keeps its set, its name, its
// file and its unsaved mark.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <tuple>

#include <gtest/gtest.h>

#include "tests/faults/driver.h"
#include "tests/support/set_files.h"
#include "tests/support/temp_dir.h"

namespace mnemora {
namespace {

using testing::ChildResult;
using testing::TempDir;
using testing::WriteBytes;

const std::string kGoodSet = "cat+-%3D-+chat\r\ndog+-%3D-+chien\r\n";

struct BadOpen {
  const char* name;
  // Makes the file in the directory; gives its path and the error box's text.
  std::function<std::pair<std::string, std::string>(const TempDir&)> make;
  bool without_override = false;  // root's override of permissions dropped
  bool memory_limit = false;      // run under kAddressSpace
};

// The `ulimit -v` under which a set of 150 MB (9 million short cards) cannot
// be opened: its text alone and the places of its lines take 300 MB.
constexpr long long kAddressSpace = 300'000;  // KiB

void PrintTo(const BadOpen& bad, std::ostream* os) { *os << bad.name; }

std::pair<std::string, std::string> Refused(const std::string& path) {
  return {path, "Cannot open file " + path + "."};
}

// The error box names the escape, then the file and the line.
std::pair<std::string, std::string> Malformed(const TempDir& dir, const std::string& text,
                                              const std::string& message, int line) {
  WriteBytes(dir.File("bad.qcd"), text);
  return {dir.File("bad.qcd"),
          message + ".\nIn " + dir.File("bad.qcd") + ", line " + std::to_string(line) + "."};
}

// The error box for a file of these bytes, which hold a zero byte.
std::pair<std::string, std::string> NotASet(const std::string& path, const std::string& bytes) {
  const std::size_t zero = bytes.find('\0');
  // The zero byte's line is the last line of the text up to it, with it.
  const std::vector<std::string> lines = testing::LinesByTheRules(bytes.substr(0, zero + 1));
  return {path, "Not a set file: it holds a zero byte at position " +
                    std::to_string(lines.back().size()) + ".\nIn " + path + ", line " +
                    std::to_string(lines.size()) + ", byte " + std::to_string(zero + 1) +
                    " of the file."};
}

std::pair<std::string, std::string> NotASet(const TempDir& dir, const std::string& bytes) {
  WriteBytes(dir.File("bad.qcd"), bytes);
  return NotASet(dir.File("bad.qcd"), bytes);
}

const BadOpen kBadOpens[] = {
    {"Folder",
     [](const TempDir& d) {
       std::filesystem::create_directory(d.File("folder.qcd"));
       return Refused(d.File("folder.qcd"));
     }},
    {"FifoWithoutWriter",
     [](const TempDir& d) {
       ::mkfifo(d.File("fifo.qcd").c_str(), 0600);
       return Refused(d.File("fifo.qcd"));
     }},
    {"LinkToFifo",
     [](const TempDir& d) {
       ::mkfifo(d.File("fifo").c_str(), 0600);
       std::filesystem::create_symlink(d.File("fifo"), d.File("link.qcd"));
       return Refused(d.File("link.qcd"));
     }},
    {"NoReadPermission",
     [](const TempDir& d) {
       WriteBytes(d.File("secret.qcd"), kGoodSet);
       ::chmod(d.File("secret.qcd").c_str(), 0200);
       return Refused(d.File("secret.qcd"));
     },
     true},
    {"BadFirstLine",
     [](const TempDir& d) {
       return Malformed(d, "%G1+-%3D-+a\r\nb+-%3D-+c\r\n",
                        "Invalid URL encoded character (%G1) at position 1", 1);
     }},
    {"BadMiddleLine",
     [](const TempDir& d) {
       return Malformed(d, "a+-%3D-+b\r\nc+-%3D-+d%2\r\ne+-%3D-+f\r\n",
                        "Error decoding URL style (%XX) encoded string at position 10", 2);
     }},
    {"BadLastLine",
     [](const TempDir& d) {
       return Malformed(d, "a+-%3D-+b\r\nc+-%3D-+%e\xE9",
                        "Invalid URL encoded character (%e\xC3\xA9) at position 9", 2);
     }},
    {"ZeroByteBeforeTheThirdCard",
     [](const TempDir& d) {
       return NotASet(d, std::string("a+-%3D-+b\r\nc+-%3D-+d\r\n\0e+-%3D-+f\r\n", 32));
     }},
    {"EncodedZeroByte",
     [](const TempDir& d) {
       return Malformed(d, "a+-%3D-+b\r\na%00b+-%3D-+c\r\n",
                        "The escape %00 at position 2 stands for a zero byte, which no card "
                        "can hold",
                        2);
     }},
    {"Program",
     [](const TempDir& d) {
       std::filesystem::copy_file("/bin/ls", d.File("ls.qcd"));
       return NotASet(d.File("ls.qcd"), testing::ReadBytes("/bin/ls"));
     }},
    // Gigabytes of zero bytes after the first card, refused at once.
    {"HollowFileOfTwoGigabytes",
     [](const TempDir& d) {
       const std::string start = "a+-%3D-+b\r\nc";
       WriteBytes(d.File("sparse.qcd"), start);
       if (::truncate(d.File("sparse.qcd").c_str(), off_t{2} << 30) != 0) {
         ADD_FAILURE() << "cannot make the hollow file";
       }
       return NotASet(d.File("sparse.qcd"), start + '\0');
     }},
    {"TooLargeForMemory",
     [](const TempDir& d) {
       std::string set;
       const std::string card = "card+-%3D-+back\r\n";
       set.reserve(150 << 20);
       while (set.size() + card.size() <= (150 << 20)) set += card;
       WriteBytes(d.File("large.qcd"), set);
       return std::pair(d.File("large.qcd"),
                        "Not enough memory to open " + d.File("large.qcd") + ".");
     },
     false, true},
};

enum class Window { Study, Editor };

void PrintTo(Window window, std::ostream* os) {
  *os << (window == Window::Study ? "Study" : "Editor");
}

// What each window shows and holds after the failed open, the error first.
std::string Expected(Window window, const std::string& error) {
  if (window == Window::Study) {
    return "error box: " + error +
           "\ncaption: Study Set\ntotal: \nstatus: \n"
           "boxes: \"\" \"\" \"\" \"\"\nstart: disabled\n"
           "start: no message\nclose: closed, no message\n";
  }
  return "error box: " + error +
         "\ncaption: good.qcd*\nmodified: yes\ncards: 3 as before\n"
         "set name: good.qcd\nremembered: the first file\n";
}

class WindowOpenFaultTest : public ::testing::TestWithParam<std::tuple<BadOpen, Window>> {};

TEST_P(WindowOpenFaultTest, ShowsTheErrorAtOnceAndLeavesTheWindowAsItShould) {
  const auto& [bad, window] = GetParam();
  TempDir dir;
  WriteBytes(dir.File("good.qcd"), kGoodSet);
  const auto [path, error] = bad.make(dir);
  const std::vector<std::string> args{window == Window::Study ? "study-open" : "editor-open",
                                      dir.File("good.qcd"), path};
  std::vector<testing::Launcher> launchers;
  if (bad.without_override) launchers.push_back(testing::WithoutOverride());
  if (bad.memory_limit) {
#ifdef MNEMORA_PRLIMIT
    if (!testing::kAddressSpaceLimitsWork) GTEST_SKIP() << "built with AddressSanitizer";
    launchers.push_back(testing::WithAddressSpace(kAddressSpace));
#else
    GTEST_SKIP() << "needs prlimit";
#endif
  }
  const auto started = std::chrono::steady_clock::now();
  const ChildResult result = testing::RunDriverThrough(launchers, args);
  EXPECT_EQ(result.out, Expected(window, error));
  EXPECT_TRUE(result.Exited(0)) << result.Ending();
  // At once: a window that waited on the file would show it here.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

INSTANTIATE_TEST_SUITE_P(Files, WindowOpenFaultTest,
                         ::testing::Combine(::testing::ValuesIn(kBadOpens),
                                            ::testing::Values(Window::Study, Window::Editor)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == Window::Study ? "_Study" : "_Editor");
                         });

}  // namespace
}  // namespace mnemora

// Set files that are huge, hollow or damaged: each is read or refused at once,
// with memory bounded by what the file holds up to its first zero byte, and
// each gives the lines or the error it should. Every read runs in a child with
// a deadline, so a hang fails the test, and the child's own memory and read
// counters are clean.
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "cards/errors.h"
#include "cards/flashcard.h"
#include "cards/linelist.h"
#include "cards/setcodec.h"
#include "cards/setfile.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace mnemora {
namespace {

using testing::RunInChild;
using testing::TempDir;
using testing::WriteBytes;

constexpr long long kMiB = 1 << 20;

// A counter from /proc/self/status ("VmHWM", in KiB) or /proc/self/io ("rchar").
long long ProcCounter(const std::string& file, const std::string& name) {
  std::ifstream in("/proc/self/" + file);
  std::string key;
  long long value = -1;
  while (in >> key) {
    if (key == name + ":") {
      in >> value;
      break;
    }
  }
  return value;
}

// Runs the action and gives how many bytes it read and by how much it raised
// the peak of the resident memory, as "read <bytes> peak <bytes>".
std::string Measure(const std::function<void()>& action) {
  std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the present size
  const long long peak = ProcCounter("status", "VmHWM") * 1024;
  const long long read = ProcCounter("io", "rchar");
  action();
  return "read " + std::to_string(ProcCounter("io", "rchar") - read) + " peak " +
         std::to_string(ProcCounter("status", "VmHWM") * 1024 - peak);
}

struct Outcome {
  std::string what;
  long long read_bytes = -1;
  long long peak_growth = -1;
};

// Reads back "<what>|read <bytes> peak <bytes>" from the child.
Outcome Parse(const std::string& result) {
  Outcome outcome;
  const std::size_t bar = result.find('|');
  outcome.what = result.substr(0, bar);
  if (bar != std::string::npos) {
    std::istringstream in(result.substr(bar + 1));
    std::string word;
    in >> word >> outcome.read_bytes >> word >> outcome.peak_growth;
  }
  return outcome;
}

// Hollow, it is gigabytes of zero bytes: it is refused at its first, after one
// step of reading, and the next save cannot overwrite it with the set before it.
TEST(OpenFaultTest, AHollowFileOfTwoGigabytesIsRefusedAtOnce) {
  TempDir dir;
  const std::string path = dir.File("sparse.qcd");
  WriteBytes(path, "a+-%3D-+b\r\nc");
  ASSERT_EQ(::truncate(path.c_str(), 2048 * kMiB), 0);
  const Outcome outcome = Parse(RunInChild(
      [&] {
        LineList list;
        list.Add("kept");
        std::string message;
        const std::string cost = Measure([&] {
          try {
            list.LoadFromFile(path);
          } catch (const FileError& e) {
            message = e.what();
          }
        });
        return message + " " + std::to_string(list.Count()) + " " + std::string(list.Text(0)) +
               "|" + cost;
      },
      std::chrono::seconds(30)));
  EXPECT_EQ(outcome.what, "Not a set file: it holds a zero byte at position 2.\nIn " + path +
                              ", line 2, byte 13 of the file 1 kept");
  EXPECT_LT(outcome.read_bytes, 1 * kMiB);
  // Far from the gigabytes it claims: the sanitizers' own bookkeeping counts too.
  EXPECT_LT(outcome.peak_growth, 64 * kMiB);
}

// A line of 100 MB is a card like any other, between two small ones.
TEST(OpenFaultTest, AHundredMegabyteLineIsACardLikeAnyOther) {
  TempDir dir;
  const std::string path = dir.File("long.qcd");
  const std::size_t half = 50 * kMiB;
  WriteBytes(path, "a+-%3D-+b\r\n" + std::string(half, 'x') + "+-%3D-+" + std::string(half, 'y') +
                       "\r\nc+-%3D-+d\r\n");
  const Outcome outcome = Parse(RunInChild(
      [&] {
        LineList list;
        const std::string cost = Measure([&] {
          list.LoadFromFile(path);
          DecodeSetLines(list);
          AttachCards(list);
        });
        const FlashCard& card = *CardAt(list, 1);
        const bool whole =
            card.Front == std::string(half, 'x') + " " && card.Back == std::string(half, 'y');
        return std::to_string(list.Count()) + (whole ? " whole " : " damaged ") +
               std::string(CardAt(list, 2)->Back) + "|" + cost;
      },
      std::chrono::seconds(120)));
  EXPECT_EQ(outcome.what, "3 whole d");
  // The file's text, its lines, the decoded line and the card's two sides.
  EXPECT_LT(outcome.peak_growth, 6 * 100 * kMiB);
}

struct BadLineCase {
  std::string file;
  std::string message;
  std::size_t line;                // the one that failed, from 0
  std::vector<std::string> lines;  // as the list holds them afterwards
};

class BadLineTest : public ::testing::TestWithParam<BadLineCase> {};

// Decoding stops at the first bad line: the lines before it are decoded, it
// and those after it stay as read.
TEST_P(BadLineTest, DecodingStopsThereWithItsMessage) {
  TempDir dir;
  WriteBytes(dir.File("bad.qcd"), GetParam().file);
  LineList list;
  list.LoadFromFile(dir.File("bad.qcd"));
  try {
    DecodeSetLines(list);
    ADD_FAILURE() << "decoded";
  } catch (const DecodeError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
    EXPECT_EQ(e.Line(), GetParam().line);
  }
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.emplace_back(list.Text(i));
  EXPECT_EQ(lines, GetParam().lines);
  EXPECT_EQ(CardAt(list, 0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadLineTest,
    ::testing::Values(BadLineCase{"%G1+-%3D-+a\r\nb+-%3D-+c\r\nd+-%3D-+e\r\n",
                                  "Invalid URL encoded character (%G1) at position 1",
                                  0,
                                  {"%G1+-%3D-+a", "b+-%3D-+c", "d+-%3D-+e"}},
                      BadLineCase{"a+-%3D-+b\r\nc+-%3D-+d%2\r\ne+-%3D-+f\r\n",
                                  "Error decoding URL style (%XX) encoded string at position 10",
                                  1,
                                  {"a -=- b", "c+-%3D-+d%2", "e+-%3D-+f"}},
                      BadLineCase{"a+-%3D-+b\r\nc+-%3D-+d\r\ne+-%3D-+f%\r\n",
                                  "Error decoding URL style (%XX) encoded string at position 10",
                                  2,
                                  {"a -=- b", "c -=- d", "e+-%3D-+f%"}},
                      BadLineCase{"a+-%3D-+b\r\nc+-%3D-+d\r\ne+-%3D-+%e\xE9",
                                  "Invalid URL encoded character (%e\xC3\xA9) at position 9",
                                  2,
                                  {"a -=- b", "c -=- d", "e+-%3D-+%e\xE9"}}));

// In a set of a hundred thousand cards a bad escape is only found by its line:
// the message of the open names the line and the file after the escape, on
// both kernels, wherever the line falls.
TEST(OpenSetFileTest, ADecodingErrorNamesTheFileAndTheLine) {
  TempDir dir;
  const std::string path = dir.File("big.qcd");
  std::vector<std::string> lines;
  for (int i = 0; i < 100000; ++i)
    lines.push_back(EncodeSetLine("card " + std::to_string(i) + " -=- caf\xE9"));
  for (const std::size_t bad : {std::size_t{0}, std::size_t{73511}, std::size_t{99999}}) {
    std::vector<std::string> spoilt = lines;
    spoilt[bad] += "%4";
    WriteBytes(path, JoinLines(spoilt));
    const std::string expected = "Error decoding URL style (%XX) encoded string at position " +
                                 std::to_string(spoilt[bad].size() - 1) + ".\nIn " + path +
                                 ", line " + std::to_string(bad + 1);
    for (const codec::Kernel kernel : {codec::Kernel::Portable, codec::Kernel::Vector}) {
      const codec::KernelChoice choice(kernel);
      try {
        OpenSetFile(path);
        ADD_FAILURE() << "opened";
      } catch (const DecodeError& e) {
        EXPECT_EQ(std::string(e.what()), expected);
      }
    }
  }
  WriteBytes(path, JoinLines(lines));
  EXPECT_EQ(OpenSetFile(path).Count(), 100000);
}

}  // namespace
}  // namespace mnemora

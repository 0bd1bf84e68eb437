// A card of tens of megabytes shown in the windows under a real limit of
// memory (RLIMIT_AS, as `ulimit -v` sets it), set by the driver itself above
// the address space it takes once the set is open. Showing the card in the
// editor's two boxes must fit in twice the card beside that; the study window
// must show it in its prompt and, after an answer, in the small boxes, within
// three times the card. Under a limit too low for the card, the error box
// names what was being done and the windows stay as they were. (The room
// left must still hold a thread's stack or two: Qt paints with a pool of
// threads and waits for ever on one it could not start.)
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/faults/driver.h"
#include "tests/support/temp_dir.h"

namespace mnemora {
namespace {

using testing::ChildResult;
using ::testing::HasSubstr;
using testing::TempDir;

constexpr std::size_t kCard = std::size_t{48} << 20;

// A short card and one whose back is one run of letters, whose line in the
// set file is its bytes as they are: the editor shows the short one first,
// the study window asks the long one first.
std::string WriteSet(const TempDir& dir, bool long_first) {
  std::string back(kCard, 'x');
  for (std::size_t i = 0; i < back.size(); i += 7) back[i] = static_cast<char>('a' + i % 26);
  const std::string long_card = "front+-%3D-+" + back + "\r\n";
  const std::string short_card = "short+-%3D-+card\r\n";
  const std::string path = dir.File("long.qcd");
  testing::WriteBytes(path, long_first ? long_card + short_card : short_card + long_card);
  return path;
}

// The report without its line of the address space, and that line's KiB.
std::pair<std::string, long long> Split(const std::string& report) {
  const std::string mark = "address space after the open: ";
  const std::size_t at = report.find(mark);
  if (at == std::string::npos) return {report, -1};
  const std::size_t end = report.find('\n', at);
  return {report.substr(0, at) + report.substr(end + 1),
          std::stoll(report.substr(at + mark.size(), end - at - mark.size()))};
}

class WindowMemoryLimitTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!testing::kAddressSpaceLimitsWork) GTEST_SKIP() << "built with AddressSanitizer";
    path_ = WriteSet(dir_, std::string(GetParam()) == "study-show");
    const ChildResult free = testing::RunDriver({GetParam(), path_});
    ASSERT_TRUE(free.Exited(0)) << free.out << free.Ending();
    std::tie(unlimited_, open_kib_) = Split(free.out);
    ASSERT_GT(open_kib_, 0) << free.out;
  }

  // The driver's report under a limit of the address space after the open and
  // that many bytes more.
  std::string ReportWithRoomFor(std::size_t bytes) const {
    const testing::Launcher limit{{}, {"MNEMORA_TEST_ROOM_KIB=" + std::to_string(bytes >> 10)}};
    const ChildResult limited = testing::RunDriverThrough({limit}, {GetParam(), path_});
    EXPECT_TRUE(limited.Exited(0)) << limited.Ending();
    return Split(limited.out).first;
  }

  TempDir dir_;
  std::string path_;
  std::string unlimited_;
  long long open_kib_ = 0;
};

class EditorMemoryLimitTest : public WindowMemoryLimitTest {};
class StudyMemoryLimitTest : public WindowMemoryLimitTest {};

TEST_P(EditorMemoryLimitTest, TheCardIsShownWithinTwiceItsBytes) {
  EXPECT_THAT(unlimited_, HasSubstr("MemoFCBack " + std::to_string(kCard) + " bytes"));
  EXPECT_EQ(ReportWithRoomFor(2 * kCard), unlimited_);
}

TEST_P(EditorMemoryLimitTest, ACardBeyondTheLimitIsRefusedAndTheBoxesStay) {
  const std::string report = ReportWithRoomFor(kCard * 3 / 4);
  EXPECT_THAT(report, HasSubstr("second card: error box: Not enough memory to show this card.\n"
                                "boxes: as before\n"
                                "caption: long.qcd\nmodified: no\ncards: 2 as before\n"));
}

TEST_P(StudyMemoryLimitTest, ThePromptAndTheSmallBoxesShowTheCardWithinThreeTimesItsBytes) {
  EXPECT_THAT(unlimited_, HasSubstr("SmallFCBack " + std::to_string(kCard) + " bytes"));
  EXPECT_EQ(ReportWithRoomFor(3 * kCard), unlimited_);
}

TEST_P(StudyMemoryLimitTest, ACardBeyondTheLimitLeavesTheWindowReadyToStart) {
  const std::string report = ReportWithRoomFor(kCard * 3 / 4);
  EXPECT_THAT(report, HasSubstr("start: error box: Not enough memory to start the session.\n"
                                "caption: Studying long.qcd\ntotal: 2\n"
                                "status: Set Loaded. Set Options then click Start Session\n"
                                "boxes: \"\" \"\" \"\" \"\"\nstart: enabled\n"));
  EXPECT_THAT(report, HasSubstr("wrong: 0\n"));
}

INSTANTIATE_TEST_SUITE_P(Driver, EditorMemoryLimitTest, ::testing::Values("editor-select"));
INSTANTIATE_TEST_SUITE_P(Driver, StudyMemoryLimitTest, ::testing::Values("study-show"));

}  // namespace
}  // namespace mnemora

// Opening sets and closing the study window, with the dialogs answered by
// script: what the user is asked, and what the window shows afterwards.
#include <filesystem>
#include <functional>
#include <tuple>

#include "cards/flashcard.h"
#include "cards/setcodec.h"
#include "tests/study/study_window_fixture.h"
#include "tests/support/set_files.h"

namespace mnemora::testing {
namespace {

constexpr char kFilter[] = "Quendal Flash Card Set (*.qcd)|*.qcd";

class StudyOpenCloseTest : public StudyWindowTest {
 protected:
  // Two cards, the back shown; the first answer was wrong, so card 0 is asked again.
  void RunSession() {
    first_path = WriteSet({"cat-=- chat", "dog-=- chien"}, "first.qcd");
    Open(first_path);
    Click("ButtonStart");
    Type("MemoFCFront", "wolf");
    Enter("MemoFCFront");
    ASSERT_EQ(Status(), "Wrong");
  }

  // Everything the window shows of a session.
  std::vector<QString> Shown() const {
    return {form->windowTitle(),
            Caption("LabelCurrent"),
            Caption("LabelTotalCards"),
            QString::number(Count("RightEdit")),
            QString::number(Count("WrongEdit")),
            Gauge(),
            Status(),
            QString::fromStdString(Box("MemoFCBack").Text()),
            QString::fromStdString(Box("SmallFCFront").Text()),
            QString::fromStdString(Box("SmallFCBack").Text()),
            QString::number(Find("ButtonStart").isEnabled()),
            QString::number(Find("GroupBoxOptions").isEnabled())};
  }

  void ExpectTheSessionGoesOn() {
    Type("MemoFCFront", "cat");
    Enter("MemoFCFront");
    EXPECT_EQ(Status(), "Right!");
    EXPECT_EQ(Count("RightEdit"), 1);
  }

  std::string first_path;
};

struct CloseCase {
  const char* name;
  QMessageBox::StandardButton answer;
  bool closes;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class StudyCloseTest : public StudyOpenCloseTest,
                       public ::testing::WithParamInterface<CloseCase> {};

// Yes means "continue the session".
TEST_P(StudyCloseTest, ClosingDuringASessionAsksWhetherToContinue) {
  const CloseCase& c = GetParam();
  RunSession();
  const QWidget* window = form.data();
  Scripted().message_answers.push_back(c.answer);
  EXPECT_EQ(form->close(), c.closes);
  DeleteClosed();

  ASSERT_EQ(Scripted().messages.size(), 1u);
  const MessageRequest& question = Scripted().messages[0];
  EXPECT_EQ(question.parent, window);
  EXPECT_EQ(question.title, "Mnemora - Studying");
  EXPECT_EQ(question.text, "Studying first.qcd\n\nDo you want to continue this session?");
  EXPECT_EQ(question.icon, QMessageBox::Warning);
  EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  ASSERT_EQ(form.isNull(), c.closes);
  if (!c.closes) ExpectTheSessionGoesOn();
}

INSTANTIATE_TEST_SUITE_P(Answers, StudyCloseTest,
                         ::testing::Values(CloseCase{"Yes", QMessageBox::Yes, false},
                                           CloseCase{"No", QMessageBox::No, true},
                                           CloseCase{"Cancel", QMessageBox::Cancel, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class StudyCloseUnaskedTest : public StudyOpenCloseTest,
                              public ::testing::WithParamInterface<bool> {};

TEST_P(StudyCloseUnaskedTest, ClosesWithoutAQuestionBeforeStart) {
  if (GetParam()) Open(WriteSet({"cat-=- chat"}));
  EXPECT_TRUE(form->close());
  DeleteClosed();
  EXPECT_TRUE(form.isNull());
  EXPECT_TRUE(Scripted().messages.empty());
}

INSTANTIATE_TEST_SUITE_P(States, StudyCloseUnaskedTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SetOpened" : "NoSet"; });

TEST_F(StudyOpenCloseTest, OpenDialogAsksForASetFileFromTheOneChosenLast) {
  RunSession();
  Scripted().file_answers.push_back(std::nullopt);
  Click("ButtonLoadSet");
  ASSERT_EQ(Scripted().files.size(), 2u);
  for (const FileRequest& request : Scripted().files) {
    EXPECT_EQ(request.mode, FileRequest::Mode::Open);
    EXPECT_EQ(request.parent, form.data());
    EXPECT_EQ(request.filter, kFilter);
  }
  EXPECT_EQ(Scripted().files[0].initial_path, "");
  EXPECT_EQ(Scripted().files[1].initial_path, QString::fromStdString(first_path));
  // The set opened is where every file dialog without a file of its own starts.
  EXPECT_EQ(Scripted().noted_files, std::vector<QString>({QString::fromStdString(first_path)}));
}

TEST_F(StudyOpenCloseTest, CancellingTheOpenDialogMidSessionChangesNothing) {
  RunSession();
  const std::vector<QString> before = Shown();
  Scripted().file_answers.push_back(std::nullopt);
  Click("ButtonLoadSet");
  EXPECT_EQ(Shown(), before);
  EXPECT_TRUE(Scripted().messages.empty());
  ExpectTheSessionGoesOn();

  Scripted().message_answers.push_back(QMessageBox::Yes);
  EXPECT_FALSE(form->close());
  EXPECT_EQ(Scripted().messages.size(), 1u) << "still asks before closing";
}

struct BadFile {
  const char* name;
  // Makes the file in the directory and returns its path.
  std::function<std::string(const TempDir&)> make;
  // The error box's text for that path.
  std::function<QString(const std::string&)> message;
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class StudyBadFileTest : public StudyOpenCloseTest,
                         public ::testing::WithParamInterface<BadFile> {};

// The error box shows, and the window holds no set and shows none, as a new
// window: not the caption, the total and the status of the set it held.
TEST_P(StudyBadFileTest, ShowsTheErrorAndThenWhatANewWindowShows) {
  RunSession();
  const std::string path = GetParam().make(dir);
  Open(path);

  ASSERT_EQ(Scripted().messages.size(), 1u);
  EXPECT_EQ(Scripted().messages[0].title, "Mnemora");
  EXPECT_EQ(Scripted().messages[0].icon, QMessageBox::Critical);
  EXPECT_EQ(Scripted().messages[0].text, GetParam().message(path));
  EXPECT_EQ(Scripted().noted_files, std::vector<QString>({QString::fromStdString(first_path)}))
      << "a set that failed to open is no place to start from";
  EXPECT_EQ(form->windowTitle(), "Study Set");
  EXPECT_EQ(Caption("LabelTotalCards"), "");
  EXPECT_EQ(Caption("LabelCurrent"), "");
  EXPECT_EQ(Status(), "");
  EXPECT_FALSE(Find("ButtonStart").isEnabled());
  EXPECT_FALSE(Find("CheckBoxShowFront").isEnabled());
  EXPECT_EQ(Count("RightEdit") + Count("WrongEdit"), 0);
  EXPECT_EQ(Gauge(), "0%");
  for (const char* box : {"MemoFCFront", "MemoFCBack", "SmallFCFront", "SmallFCBack"}) {
    EXPECT_EQ(Box(box).Text(), "") << box;
    EXPECT_TRUE(Box(box).ReadOnly()) << box;
  }
  // The former answer box takes nothing.
  Type("MemoFCFront", "cat");
  Enter("MemoFCFront");
  EXPECT_EQ(Box("MemoFCFront").Text(), "");
  EXPECT_EQ(Scripted().messages.size(), 1u);
  EXPECT_TRUE(form->close()) << "no session, so no question";
}

INSTANTIATE_TEST_SUITE_P(
    Files, StudyBadFileTest,
    ::testing::Values(BadFile{"Unreadable",
                              [](const TempDir& d) {
                                const std::string path = d.File("folder.qcd");
                                std::filesystem::create_directory(path);
                                return path;
                              },
                              [](const std::string& path) {
                                return QString::fromStdString("Cannot open file " + path + ".");
                              }},
                      BadFile{"BadEscape",
                              [](const TempDir& d) {
                                const std::string path = d.File("broken.qcd");
                                WriteBytes(path, "cat+-%3D-+chat\r\nab%G1\r\n");
                                return path;
                              },
                              [](const std::string& path) {
                                return QString::fromStdString(
                                    "Invalid URL encoded character (%G1) at position 3.\nIn " +
                                    path + ", line 2.");
                              }},
                      BadFile{"NotASet",
                              [](const TempDir& d) {
                                const std::string path = d.File("zero.qcd");
                                WriteBytes(path, std::string("cat+-%3D-+chat\r\n\0", 17));
                                return path;
                              },
                              [](const std::string& path) {
                                return QString::fromStdString(
                                    "Not a set file: it holds a zero byte at position 1.\nIn " +
                                    path + ", line 2, byte 17 of the file.");
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

class StudyEdgeFileTest
    : public StudyWindowTest,
      public ::testing::WithParamInterface<std::tuple<SetFileCase, codec::Kernel>> {};

// Every edge case of a set file, on both kernels: the window counts its cards,
// asks the first one and takes its answer.
TEST_P(StudyEdgeFileTest, OpensWithEveryCardAndAsksTheFirst) {
  const auto& [file, kernel] = GetParam();
  const codec::KernelChoice choice(kernel);
  const std::string path = dir.File("edge.qcd");
  WriteBytes(path, file.text);
  std::vector<std::string> cards;
  for (const std::string& line : LinesByTheRules(file.text)) cards.push_back(DecodeSetLine(line));

  Open(path);
  ASSERT_TRUE(Scripted().messages.empty()) << Scripted().messages[0].text.toStdString();
  EXPECT_EQ(form->windowTitle(), "Studying edge.qcd");
  EXPECT_EQ(Caption("LabelTotalCards"), QString::number(cards.size()));
  Click("ButtonStart");
  if (cards.empty()) {
    ASSERT_EQ(Scripted().messages.size(), 1u);
    EXPECT_EQ(Scripted().messages[0].text, "Please load a set");
    return;
  }
  // The back is shown and the front asked.
  const FlashCard first = ParseCardLine(cards[0]);
  EXPECT_EQ(Box("MemoFCBack").Text(), first.Back);
  Box("MemoFCFront").SetText(first.Front);
  Enter("MemoFCFront");
  EXPECT_EQ(Status(), "Right!");
  EXPECT_EQ(Box("SmallFCFront").Text(), first.Front);
  EXPECT_EQ(Box("SmallFCBack").Text(), first.Back);
  EXPECT_TRUE(Scripted().messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, StudyEdgeFileTest,
                         ::testing::Combine(::testing::ValuesIn(EdgeSetFiles()),
                                            ::testing::Values(codec::Kernel::Portable,
                                                              codec::Kernel::Vector)),
                         [](const auto& info) {
                           return std::get<0>(info.param).name +
                                  (std::get<1>(info.param) == codec::Kernel::Portable ? "_Portable"
                                                                                      : "_Vector");
                         });

}  // namespace
}  // namespace mnemora::testing

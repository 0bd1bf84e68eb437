// New Set, Open Set, Save Set, Save Set As and the prompt that guards changes.
#include <QPointer>
#include <filesystem>

#include <tuple>

#include "cards/setcodec.h"
#include "cards/setfile.h"
#include "editor/cardrules.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/set_files.h"
#include "tests/support/temp_dir.h"

namespace mnemora::testing {
namespace {

const QString kFilter = QStringLiteral("Quendal Flash Card Set (*.qcd)|*.qcd");
const QString kPrompt =
    QStringLiteral("The flashcard set FlashCardSet1 has changed.\n\nDo you want to save changes?");

class FilesTest : public EditorTest {
 protected:
  QString Path(const std::string& name) const { return QString::fromStdString(dir.File(name)); }

  // A set file as the program writes it.
  QString WriteSet(const std::string& name, const Lines& lines) const {
    std::vector<std::string> encoded;
    for (const std::string& line : lines) encoded.push_back(EncodeSetLine(line));
    WriteBytes(dir.File(name), JoinLines(encoded));
    return Path(name);
  }

  void Answer(QMessageBox::StandardButton answer) const {
    Scripted().message_answers.push_back(answer);
  }
  void Choose(const QString& path) const { Scripted().file_answers.emplace_back(path); }
  void CancelDialog() const { Scripted().file_answers.emplace_back(std::nullopt); }

  // What a state check compares: caption, set name, remembered path, mark.
  std::tuple<QString, QString, QString, bool> State() const {
    return {form->windowTitle(), form->SetName(), form->RememberedPath(), form->Modified()};
  }

  TempDir dir;
};

TEST_F(FilesTest, SaveInANewWindowAsksForTheFileAndNamesTheSetAfterIt) {
  AddCard("a", "b");
  Choose(Path("verbs.qcd"));
  Click("ButtonSaveSet");
  ASSERT_EQ(Scripted().files.size(), 1u);
  const FileRequest& asked = Scripted().files[0];
  EXPECT_EQ(asked.mode, FileRequest::Mode::Save);
  EXPECT_EQ(asked.filter, kFilter);
  EXPECT_EQ(asked.default_suffix, "qcd");
  EXPECT_EQ(asked.initial_path, "");
  EXPECT_EQ(ReadBytes(dir.File("verbs.qcd")), "a+-%3D-+b\r\n");
  EXPECT_EQ(State(),
            std::make_tuple(QString("verbs.qcd"), QString("verbs.qcd"), Path("verbs.qcd"), false));
}

TEST_F(FilesTest, SaveAgainWritesTheSameFileWithoutAsking) {
  AddCard("a", "b");
  Choose(Path("verbs.qcd"));
  Click("ButtonSaveSet");
  AddCard("c", "d");
  Click("ButtonSaveSet");
  EXPECT_EQ(Scripted().files.size(), 1u);
  EXPECT_EQ(ReadBytes(dir.File("verbs.qcd")), "a+-%3D-+b\r\nc+-%3D-+d\r\n");
  EXPECT_EQ(form->windowTitle(), "verbs.qcd");
  // An unchanged set is written all the same.
  WriteBytes(dir.File("verbs.qcd"), "");
  Click("ButtonSaveSet");
  EXPECT_EQ(ReadBytes(dir.File("verbs.qcd")), "a+-%3D-+b\r\nc+-%3D-+d\r\n");
}

TEST_F(FilesTest, SaveAsksAgainWhenTheRememberedFileIsGone) {
  AddCard("a", "b");
  Choose(Path("verbs.qcd"));
  Click("ButtonSaveSet");
  std::filesystem::remove(dir.File("verbs.qcd"));
  Choose(Path("nouns.qcd"));
  Click("ButtonSaveSet");
  ASSERT_EQ(Scripted().files.size(), 2u);
  EXPECT_EQ(Scripted().files[1].initial_path, Path("verbs.qcd"));
  EXPECT_EQ(form->windowTitle(), "nouns.qcd");
  EXPECT_FALSE(std::filesystem::exists(dir.File("verbs.qcd")));
}

TEST_F(FilesTest, SaveAsAlwaysAsksStartingFromTheRememberedPath) {
  AddCard("a", "b");
  Choose(Path("verbs.qcd"));
  Click("btnSaveAs");
  Choose(Path("copy.qcd"));
  Click("btnSaveAs");
  ASSERT_EQ(Scripted().files.size(), 2u);
  EXPECT_EQ(Scripted().files[1].mode, FileRequest::Mode::Save);
  EXPECT_EQ(Scripted().files[1].initial_path, Path("verbs.qcd"));
  EXPECT_EQ(ReadBytes(dir.File("copy.qcd")), ReadBytes(dir.File("verbs.qcd")));
  EXPECT_EQ(State(),
            std::make_tuple(QString("copy.qcd"), QString("copy.qcd"), Path("copy.qcd"), false));
}

TEST_F(FilesTest, ACancelledSaveDialogChangesNothing) {
  AddCard("a", "b");
  CancelDialog();
  Click("btnSaveAs");
  EXPECT_EQ(State(),
            std::make_tuple(QString("FlashCardSet1*"), QString("FlashCardSet1"), QString(), true));
  EXPECT_TRUE(dir.Names().empty());
}

TEST_F(FilesTest, SavingAnEmptyListWritesAnEmptyFile) {
  Choose(Path("empty.qcd"));
  Click("ButtonSaveSet");
  EXPECT_TRUE(std::filesystem::exists(dir.File("empty.qcd")));
  EXPECT_EQ(ReadBytes(dir.File("empty.qcd")), "");
}

TEST_F(FilesTest, OpenFillsTheListWithTheDecodedLinesAndLeavesTheBoxes) {
  const QString path = WriteSet("verbs.qcd", {"tener -=- to have", "caf\xE9 -=- a\r\nb", "Hello"});
  PutLines({"old -=- line"});
  List()->SelectRow(0);
  Front()->SetText("front");
  Choose(path);
  Click("ButtonLoadSet");
  ASSERT_EQ(Scripted().files.size(), 1u);
  const FileRequest& asked = Scripted().files[0];
  EXPECT_EQ(asked.mode, FileRequest::Mode::Open);
  EXPECT_EQ(asked.filter, kFilter);
  EXPECT_EQ(asked.default_suffix, "");
  EXPECT_EQ(asked.initial_path, "");
  EXPECT_EQ(ListLines(), (Lines{"tener -=- to have", "caf\xE9 -=- a\r\nb", "Hello"}));
  EXPECT_EQ(List()->SelectedRow(), -1);
  EXPECT_EQ(Front()->Text(), "front");
  EXPECT_EQ(State(), std::make_tuple(QString("verbs.qcd"), QString("verbs.qcd"), path, false));
  // Save Set now writes there without asking.
  AddCard("x", "y");
  Click("ButtonSaveSet");
  EXPECT_EQ(Scripted().files.size(), 1u);
  EXPECT_EQ(ReadBytes(dir.File("verbs.qcd")).substr(0, 16), "tener+-%3D-+to+h");
}

TEST_F(FilesTest, TheOpenDialogStartsFromItsOwnLastFile) {
  const QString first = WriteSet("first.qcd", {"a -=- b"});
  Choose(first);
  Click("ButtonLoadSet");
  Choose(Path("saved.qcd"));
  Click("btnSaveAs");
  CancelDialog();
  Click("ButtonLoadSet");
  ASSERT_EQ(Scripted().files.size(), 3u);
  EXPECT_EQ(Scripted().files[2].initial_path, first);
}

// Cards the editor can make, with every byte the set file escapes.
const Lines kAwkwardCards = {" lead -=- trail ",          "two\r\nlines -=- and\r\nmore\r\n",
                             "caf\xE9 \xFC\xDF -=- \x80", "100% -=- a+b",
                             "\t tab -=- \"q\" <&> #?",   "\xA0 -=- \xFF"};

TEST_F(FilesTest, OpenThenSaveWritesTheFileByteForByte) {
  for (const std::string& line : kAwkwardCards) {
    const CardSides sides = SplitCardLineForEditing(line);
    AddCard(sides.front, sides.back);
  }
  ASSERT_EQ(ListLines(), kAwkwardCards);
  Choose(Path("written.qcd"));
  Click("ButtonSaveSet");
  const std::string written = ReadBytes(dir.File("written.qcd"));

  TFormNewSet other(nullptr, QStringLiteral("FlashCardSet2"));
  Choose(Path("written.qcd"));
  other.ButtonLoadSetClick();
  // Saved in place, without the dialog, and under another name.
  WriteBytes(dir.File("written.qcd"), "");
  other.ButtonSaveSetClick();
  EXPECT_EQ(ReadBytes(dir.File("written.qcd")), written);
  Choose(Path("again.qcd"));
  other.btnSaveAsClick();
  EXPECT_EQ(ReadBytes(dir.File("again.qcd")), written);
}

// Every file dialog without a file of its own starts in the folder of the set
// opened or saved last: each one that worked is noted for them.
TEST_F(FilesTest, EverySetOpenedOrSavedIsNotedForTheFileDialogs) {
  const QString opened = WriteSet("opened.qcd", {"a -=- b"});
  Choose(opened);
  Click("ButtonLoadSet");
  AddCard("c", "d");
  Click("ButtonSaveSet");
  Choose(Path("copy.qcd"));
  Click("btnSaveAs");
  EXPECT_EQ(Scripted().noted_files, std::vector<QString>({opened, opened, Path("copy.qcd")}));
}

TEST_F(FilesTest, AFileThatCannotBeReadLeavesTheSetAsItWas) {
  AddCard("a", "b");
  const auto before = State();
  Choose(Path("missing.qcd"));
  Answer(QMessageBox::No);
  Click("ButtonLoadSet");
  ASSERT_EQ(Scripted().messages.size(), 2u);
  EXPECT_EQ(Scripted().messages[1].text, "Cannot open file " + Path("missing.qcd") + ".");
  EXPECT_EQ(Scripted().messages[1].icon, QMessageBox::Critical);
  EXPECT_EQ(ListLines(), (Lines{"a -=- b"}));
  EXPECT_EQ(State(), before);
  EXPECT_TRUE(Scripted().noted_files.empty());
}

TEST_F(FilesTest, ALineThatCannotBeDecodedLeavesTheSetAsItWas) {
  const QString good = WriteSet("good.qcd", {"a -=- b"});
  Choose(good);
  Click("ButtonLoadSet");
  WriteBytes(dir.File("bad.qcd"), "c+-%3D-+d\r\nab%zz\r\n");
  Choose(Path("bad.qcd"));
  Click("ButtonLoadSet");
  ASSERT_EQ(Scripted().messages.size(), 1u);
  EXPECT_EQ(Scripted().messages[0].text, "Invalid URL encoded character (%zz) at position 3.\nIn " +
                                             Path("bad.qcd") + ", line 2.");
  EXPECT_EQ(ListLines(), (Lines{"a -=- b"}));
  EXPECT_EQ(State(), std::make_tuple(QString("good.qcd"), QString("good.qcd"), good, false));
  EXPECT_EQ(Scripted().noted_files, std::vector<QString>({good}));
}

// What is not a set file is refused, whatever it holds up to its first zero
// byte: the set and its file stay as they were, and the next save writes the
// set's own file and leaves the other alone.
TEST_F(FilesTest, AFileThatIsNotASetIsRefusedAndTheNextSaveLeavesItAlone) {
  const QString good = WriteSet("good.qcd", {"a -=- b"});
  Choose(good);
  Click("ButtonLoadSet");
  AddCard("c", "d");
  const struct {
    std::string name;
    std::string bytes;
    std::string message;  // up to the path
  } files[] = {
      {"program.qcd", ReadBytes("/bin/ls"), "Not a set file: it holds a zero byte at position "},
      {"zero.qcd", std::string("a+-%3D-+b\r\nc+-%3D-+d\r\n\0e+-%3D-+f\r\n", 32),
       "Not a set file: it holds a zero byte at position 1.\nIn "},
      {"escape.qcd", "a%00b+-%3D-+c\r\n",
       "The escape %00 at position 2 stands for a zero byte, which no card can hold.\nIn "},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    ASSERT_EQ(file.bytes.find('\0') == std::string::npos, file.name == "escape.qcd");
    WriteBytes(dir.File(file.name), file.bytes);
    Scripted().messages.clear();
    Answer(QMessageBox::No);
    Choose(Path(file.name));
    Click("ButtonLoadSet");
    ASSERT_EQ(Scripted().messages.size(), 2u);
    EXPECT_EQ(Scripted().messages[1].icon, QMessageBox::Critical);
    EXPECT_TRUE(Scripted().messages[1].text.startsWith(QString::fromStdString(file.message)))
        << Scripted().messages[1].text.toStdString();
    EXPECT_TRUE(Scripted().messages[1].text.contains(Path(file.name)));
    EXPECT_EQ(ListLines(), (Lines{"a -=- b", "c -=- d"}));
    EXPECT_EQ(State(), std::make_tuple(QString("good.qcd*"), QString("good.qcd"), good, true));
  }
  Click("ButtonSaveSet");
  EXPECT_EQ(ReadBytes(dir.File("good.qcd")), "a+-%3D-+b\r\nc+-%3D-+d\r\n");
  for (const auto& file : files) EXPECT_TRUE(ReadBytes(dir.File(file.name)) == file.bytes);
}

TEST_F(FilesTest, AFailedSaveKeepsTheCaptionButRemembersTheChosenPath) {
  AddCard("a", "b");
  const QString nowhere = Path("no such dir/verbs.qcd");
  Choose(nowhere);
  Click("ButtonSaveSet");
  ASSERT_EQ(Scripted().messages.size(), 1u);
  EXPECT_EQ(Scripted().messages[0].icon, QMessageBox::Critical);
  EXPECT_EQ(State(),
            std::make_tuple(QString("FlashCardSet1*"), QString("FlashCardSet1"), nowhere, true));
  EXPECT_TRUE(Scripted().noted_files.empty());
}

TEST_F(FilesTest, ThePromptNamesTheSetAndOffersYesNoCancelWithYesAsDefault) {
  AddCard("a", "b");
  Answer(QMessageBox::Cancel);
  EXPECT_FALSE(form->close());
  ASSERT_EQ(Scripted().messages.size(), 1u);
  const MessageRequest& prompt = Scripted().messages[0];
  EXPECT_EQ(prompt.text, kPrompt);
  EXPECT_EQ(prompt.title, "Confirm");
  EXPECT_EQ(prompt.icon, QMessageBox::Question);
  EXPECT_EQ(prompt.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(prompt.default_button, QMessageBox::Yes);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(State(),
            std::make_tuple(QString("FlashCardSet1*"), QString("FlashCardSet1"), QString(), true));
}

TEST_F(FilesTest, ClosingAnUnchangedWindowAsksNothingAndFreesIt) {
  QPointer<TFormNewSet> window = form.release();
  EXPECT_TRUE(window->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(Scripted().messages.empty());
}

// How closing a changed, never saved window ends for each answer.
struct CloseCase {
  const char* name;
  QMessageBox::StandardButton answer;
  std::optional<QString> save_dialog;  // nullopt: not shown; empty: cancelled
  bool closes;
  bool saved;
};

class CloseTest : public FilesTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, TheAnswerDecides) {
  const CloseCase& c = GetParam();
  AddCard("a", "b");
  Answer(c.answer);
  if (c.save_dialog) {
    if (c.save_dialog->isEmpty()) {
      CancelDialog();
    } else {
      Choose(Path(c.save_dialog->toStdString()));
    }
  }
  QPointer<TFormNewSet> window = form.release();
  EXPECT_EQ(window->close(), c.closes);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window.isNull(), c.closes);
  EXPECT_EQ(Scripted().files.size(), c.save_dialog ? 1u : 0u);
  EXPECT_EQ(std::filesystem::exists(dir.File("verbs.qcd")), c.saved);
  if (!c.closes) {
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->Modified());
    EXPECT_EQ(window->windowTitle(), "FlashCardSet1*");
    form.reset(window.data());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloseTest,
    ::testing::Values(CloseCase{"YesSaves", QMessageBox::Yes, QString("verbs.qcd"), true, true},
                      CloseCase{"YesThenCancelledDialog", QMessageBox::Yes, QString(), false,
                                false},
                      CloseCase{"NoDropsTheChanges", QMessageBox::No, std::nullopt, true, false},
                      CloseCase{"Cancel", QMessageBox::Cancel, std::nullopt, false, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(FilesTest, ASaveThatFailsInThePromptIsReportedAndKeepsTheWindowOpen) {
  AddCard("a", "b");
  Answer(QMessageBox::Yes);
  const QString nowhere = Path("no such dir/verbs.qcd");
  Choose(nowhere);
  EXPECT_FALSE(form->close());
  ASSERT_EQ(Scripted().messages.size(), 2u);
  EXPECT_EQ(Scripted().messages[1].icon, QMessageBox::Critical);
  EXPECT_TRUE(Scripted().messages[1].text.startsWith("Cannot create file " + nowhere));
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(State(),
            std::make_tuple(QString("FlashCardSet1*"), QString("FlashCardSet1"), nowhere, true));
  EXPECT_TRUE(Scripted().noted_files.empty());
}

TEST_F(FilesTest, NewSetAnsweredNoEmptiesEverythingAndForgetsTheFile) {
  const QString path = WriteSet("verbs.qcd", {"a -=- b"});
  Choose(path);
  Click("ButtonLoadSet");
  AddCard("c", "d");
  Front()->SetText("front");
  Back()->SetText("back");
  Answer(QMessageBox::No);
  Click("ButtonNew");
  EXPECT_EQ(Scripted().messages.at(0).text,
            "The flashcard set verbs.qcd has changed.\n\nDo you want to save changes?");
  EXPECT_EQ(Model()->Count(), 0);
  EXPECT_TRUE(Front()->Text().empty());
  EXPECT_TRUE(Back()->Text().empty());
  EXPECT_TRUE(Front()->hasFocus());
  EXPECT_EQ(State(),
            std::make_tuple(QString("FlashCardSet1"), QString("FlashCardSet1"), QString(), false));
  // The new set's first save asks for a file and leaves the old one alone.
  AddCard("e", "f");
  Answer(QMessageBox::Cancel);
  EXPECT_FALSE(form->close());
  EXPECT_EQ(Scripted().messages.at(1).text, kPrompt);
  Choose(Path("new.qcd"));
  Click("ButtonSaveSet");
  EXPECT_EQ(Scripted().files.size(), 2u);
  EXPECT_EQ(ReadBytes(dir.File("verbs.qcd")), "a+-%3D-+b\r\n");
  EXPECT_EQ(ReadBytes(dir.File("new.qcd")), "e+-%3D-+f\r\n");
}

TEST_F(FilesTest, NewSetInAnUnchangedWindowAsksNothing) {
  PutLines({"a -=- b"});
  Click("ButtonNew");
  EXPECT_TRUE(Scripted().messages.empty());
  EXPECT_EQ(Model()->Count(), 0);
}

TEST_F(FilesTest, NewSetCancelledInThePromptChangesNothing) {
  AddCard("a", "b");
  Front()->SetText("front");
  Answer(QMessageBox::Cancel);
  Click("ButtonNew");
  EXPECT_EQ(ListLines(), (Lines{"a -=- b"}));
  EXPECT_EQ(Front()->Text(), "front");
  EXPECT_EQ(form->windowTitle(), "FlashCardSet1*");
}

TEST_F(FilesTest, OpenInAChangedWindowAsksFirst) {
  const QString path = WriteSet("verbs.qcd", {"x -=- y"});
  AddCard("a", "b");
  // Cancel: not even the open dialog.
  Answer(QMessageBox::Cancel);
  Click("ButtonLoadSet");
  EXPECT_TRUE(Scripted().files.empty());
  // No, then a cancelled open dialog: the changes are still there and marked.
  Answer(QMessageBox::No);
  CancelDialog();
  Click("ButtonLoadSet");
  EXPECT_EQ(ListLines(), (Lines{"a -=- b"}));
  EXPECT_EQ(form->windowTitle(), "FlashCardSet1*");
  // Yes saves first, then opens.
  Answer(QMessageBox::Yes);
  Choose(Path("mine.qcd"));
  Choose(path);
  Click("ButtonLoadSet");
  EXPECT_EQ(ReadBytes(dir.File("mine.qcd")), "a+-%3D-+b\r\n");
  EXPECT_EQ(ListLines(), (Lines{"x -=- y"}));
  EXPECT_EQ(State(), std::make_tuple(QString("verbs.qcd"), QString("verbs.qcd"), path, false));
}

TEST_F(FilesTest, OpenAnsweredYesWithACancelledSaveDialogStops) {
  AddCard("a", "b");
  Answer(QMessageBox::Yes);
  CancelDialog();
  Click("ButtonLoadSet");
  EXPECT_EQ(Scripted().files.size(), 1u) << "no open dialog after the cancelled save";
  EXPECT_EQ(form->windowTitle(), "FlashCardSet1*");
}

class EditorEdgeFileTest
    : public FilesTest,
      public ::testing::WithParamInterface<std::tuple<SetFileCase, codec::Kernel>> {};

// Every edge case of a set file, on both kernels: the list shows every card
// line, and Save Set As writes them as the program writes any set.
TEST_P(EditorEdgeFileTest, OpensEveryCardLineAndSavesThemAgain) {
  const auto& [file, kernel] = GetParam();
  const codec::KernelChoice choice(kernel);
  WriteBytes(dir.File("edge.qcd"), file.text);
  Lines lines;
  std::vector<std::string> encoded;
  for (const std::string& line : LinesByTheRules(file.text)) {
    lines.push_back(DecodeSetLine(line));
    encoded.push_back(EncodeSetLine(lines.back()));
  }

  Choose(Path("edge.qcd"));
  Click("ButtonLoadSet");
  ASSERT_TRUE(Scripted().messages.empty()) << Scripted().messages[0].text.toStdString();
  EXPECT_EQ(form->windowTitle(), "edge.qcd");
  EXPECT_EQ(Model()->Count(), static_cast<int>(lines.size()));
  EXPECT_TRUE(ListLines() == lines);
  EXPECT_FALSE(form->grab().isNull());
  Choose(Path("saved.qcd"));
  Click("btnSaveAs");
  EXPECT_TRUE(Scripted().messages.empty());
  EXPECT_TRUE(ReadBytes(dir.File("saved.qcd")) == JoinLines(encoded));
}

INSTANTIATE_TEST_SUITE_P(Files, EditorEdgeFileTest,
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

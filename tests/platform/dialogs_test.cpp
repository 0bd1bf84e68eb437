// The real dialogs behind the seam (the other tests answer a scripted one):
// their size, how they keep on the screen, and where the file dialogs start.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/dialogs.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_dir.h"

namespace mnemora::testing {
namespace {

// Answers the next modal dialog from inside its own loop, as a user would. A
// dialog that is not there to be answered fails the test, and a guard closes
// whatever is left, so no test waits for ever.
template <class Dialog>
void WhenShown(std::function<void(Dialog&)> answer, QObject& guard) {
  QTimer::singleShot(0, &guard, [answer] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      ADD_FAILURE() << "no such dialog shown";
      return;
    }
    answer(*dialog);
  });
  QTimer::singleShot(10000, &guard, [] {
    ADD_FAILURE() << "the dialog was left open";
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
}

TEST(QtDialogs, AMessageBoxIsWideEnoughForItsTitleAndTheWindowManagersButtons) {
  QObject guard;
  int width = 0;
  int needed = 0;
  WhenShown<QMessageBox>(
      [&](QMessageBox& box) {
        QFont bold = box.font();
        bold.setBold(true);
        const int title_bar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
        needed = QFontMetrics(bold).horizontalAdvance(QStringLiteral("Mnemora")) +
                 kTitleBarRoom * title_bar;
        width = box.width();
        box.accept();
      },
      guard);
  MakeQtDialogs()->Message({nullptr, QStringLiteral("Mnemora"), QStringLiteral("Please load a set"),
                            QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok});
  EXPECT_GE(width, needed);
}

// Minimising a modal dialog would take its owner along and leave the program
// out of sight; where a window manager offers it anyway, the dialog comes back.
TEST(QtDialogs, AModalDialogThatIsMinimisedComesBack) {
  const auto minimise_then_check = [](QWidget& dialog, QDialog& closing) {
    dialog.showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isMinimized() && dialog.isVisible(), 5000);
    closing.accept();
  };
  const std::unique_ptr<DialogSeam> dialogs = MakeQtDialogs();
  {
    QObject guard;
    bool checked = false;
    WhenShown<QMessageBox>(
        [&](QMessageBox& box) {
          minimise_then_check(box, box);
          checked = true;
        },
        guard);
    dialogs->Message({nullptr, QStringLiteral("Mnemora"), QStringLiteral("Please load a set"),
                      QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok});
    EXPECT_TRUE(checked) << "message box";
  }
  {
    QObject guard;
    QWidget owner;
    owner.show();
    QDialog about(&owner);
    bool checked = false;
    WhenShown<QDialog>(
        [&](QDialog& box) {
          minimise_then_check(box, box);
          checked = true;
        },
        guard);
    dialogs->Modal(about);
    EXPECT_TRUE(checked) << "a dialog of the program's own";
  }
}

struct StartCase {
  const char* name;
  std::optional<std::string> noted;    // a set file opened or saved before
  std::optional<std::string> initial;  // the file the dialog is to start from
  std::string folder;                  // where it starts, "~" for the home folder
  QString file;                        // the name it offers
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class FileDialogStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(FileDialogStartTest, StartsWhereTheUserWasLast) {
  const StartCase& c = GetParam();
  TempDir dir;
  for (const char* folder : {"noted", "initial"})
    std::filesystem::create_directory(dir.File(folder));
  const auto in_dir = [&dir](const std::string& name) {
    return QString::fromStdString(dir.File(name));
  };
  const std::unique_ptr<DialogSeam> dialogs = MakeQtDialogs();
  if (c.noted) dialogs->NoteSetFile(in_dir(*c.noted));

  for (const FileRequest::Mode mode : {FileRequest::Mode::Open, FileRequest::Mode::Save}) {
    QObject guard;
    QString folder;
    QString file;
    WhenShown<QFileDialog>(
        [&](QFileDialog& dialog) {
          folder = dialog.directory().absolutePath();
          file = QFileInfo(dialog.selectedFiles().value(0)).fileName();
          dialog.reject();
        },
        guard);
    FileRequest request;
    request.mode = mode;
    request.filter = QStringLiteral("Quendal Flash Card Set (*.qcd)|*.qcd");
    if (c.initial) request.initial_path = in_dir(*c.initial);
    EXPECT_EQ(dialogs->File(request), std::nullopt);
    EXPECT_EQ(folder, c.folder == "~" ? QDir::homePath() : in_dir(c.folder));
    if (!c.file.isEmpty()) {
      EXPECT_EQ(file, c.file);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileDialogStartTest,
    ::testing::Values(StartCase{"NothingYet", std::nullopt, std::nullopt, "~", {}},
                      StartCase{"TheNotedSetsFolder", "noted/verbs.qcd", std::nullopt, "noted", {}},
                      StartCase{"ItsOwnFileFirst", "noted/verbs.qcd", "initial/nouns.qcd",
                                "initial", "nouns.qcd"},
                      StartCase{"ItsOwnFileWithoutANote", std::nullopt, "initial/nouns.qcd",
                                "initial", "nouns.qcd"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QtDialogs, OnlyTheLastNotedSetCounts) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("a"));
  std::filesystem::create_directory(dir.File("b"));
  const std::unique_ptr<DialogSeam> dialogs = MakeQtDialogs();
  dialogs->NoteSetFile(QString::fromStdString(dir.File("a/one.qcd")));
  dialogs->NoteSetFile(QString::fromStdString(dir.File("b/two.qcd")));
  QObject guard;
  QString folder;
  WhenShown<QFileDialog>(
      [&](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath();
        dialog.reject();
      },
      guard);
  dialogs->File({FileRequest::Mode::Open, nullptr, QStringLiteral("Sets (*.qcd)|*.qcd"), {}, {}});
  EXPECT_EQ(folder, QString::fromStdString(dir.File("b")));
}

// Qt's file dialog writes its history, last folder and view into the user's
// Qt settings when it closes; the program keeps nothing between runs. Each
// case runs this test again in a process of its own, with a home of its own
// and the temporary folder the case gives, closes a file dialog there and
// looks at what was left. The process inside is told by kDialogChild.
constexpr char kDialogChild[] = "MNEMORA_TEST_CLOSE_A_FILE_DIALOG";

struct KeepCase {
  const char* name;
  bool temp_writable;  // a read-only or full temporary folder otherwise
};
void PrintTo(const KeepCase& c, std::ostream* out) { *out << c.name; }

class WhatTheFileDialogKeepsTest : public ::testing::TestWithParam<KeepCase> {};

TEST_P(WhatTheFileDialogKeepsTest, StaysWithTheRun) {
  if (qEnvironmentVariableIsSet(kDialogChild)) {
    const std::unique_ptr<DialogSeam> dialogs = MakeQtDialogs();
    QObject guard;
    WhenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); }, guard);
    dialogs->File({FileRequest::Mode::Save, nullptr, QStringLiteral("Sets (*.qcd)|*.qcd"), {}, {}});
    return;
  }
  TempDir dir;
  const std::filesystem::path home = dir.path() / "home";
  const std::filesystem::path temp = dir.path() / "temp";
  const std::filesystem::path runtime = dir.path() / "runtime";
  std::filesystem::create_directory(home);
  std::filesystem::create_directory(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  if (GetParam().temp_writable) {
    std::filesystem::create_directory(temp);
  } else {
    // A file where the folder should be refuses every new entry, to root too.
    std::ofstream(temp) << "";
  }
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kDialogChild), QStringLiteral("1"));
  env.insert(QStringLiteral("HOME"), QString::fromStdString(home.string()));
  env.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temp.string()));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
  env.remove(QStringLiteral("XDG_CONFIG_HOME"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  const std::string filter =
      std::string("--gtest_filter=") +
      ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
      ::testing::UnitTest::GetInstance()->current_test_info()->name();
  child.start(QCoreApplication::applicationFilePath(), {QString::fromStdString(filter)});
  ASSERT_TRUE(child.waitForFinished(60000));
  ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0);

  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
    if (entry.is_regular_file()) kept.push_back(entry.path().string());
  }
  EXPECT_THAT(kept, ::testing::IsEmpty());
  // The run's own folder went with it.
  if (GetParam().temp_writable) {
    EXPECT_TRUE(std::filesystem::is_empty(temp));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WhatTheFileDialogKeepsTest,
                         ::testing::Values(KeepCase{"ATemporaryFolder", true},
                                           KeepCase{"NoTemporaryFolder", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mnemora::testing

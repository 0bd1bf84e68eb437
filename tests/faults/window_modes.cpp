// The driver's window modes: the real editor and study windows, offscreen, with
// their dialogs answered by script, reporting what the user would see after a
// save or an open went wrong: the error box, the caption, the unsaved mark, and
// the cards the window still holds.
#include "tests/faults/window_modes.h"

#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSpinBox>
#include <QStatusBar>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <vector>

#include "cardbox/cardtextbox.h"
#include "editor/cardlistmodel.h"
#include "editor/cardlistview.h"
#include "editor/newset.h"
#include "platform/application.h"
#include "study/studywindow.h"
#include "tests/support/scripted_dialogs.h"

namespace mnemora {
namespace {

using testing::ScriptedDialogs;

template <class Control = QWidget>
Control& Find(const QWidget& window, const char* name) {
  auto* control = window.findChild<Control*>(QString::fromLatin1(name));
  if (control == nullptr) throw std::runtime_error(std::string("no control ") + name);
  return *control;
}

void Click(const QWidget& window, const char* button) {
  Find<QAbstractButton>(window, button).click();
}

QString Path(const std::string& path) { return QFile::decodeName(path.c_str()); }

// The boxes the program showed since the last call, one line each: the error
// box as "error box: <text>", any other as "message: <text>".
std::string TakeMessages(ScriptedDialogs& dialogs) {
  std::string shown;
  for (const MessageRequest& box : dialogs.messages) {
    const bool error = box.icon == QMessageBox::Critical && box.title == "Mnemora";
    shown += (error ? "error box: " : "message: ") + box.text.toStdString() + "\n";
  }
  dialogs.messages.clear();
  return shown.empty() ? "no message\n" : shown;
}

// The editor's cards, told apart by their number and a digest of their bytes
// (FNV-1a), which costs the driver no copy of a set that may barely fit in
// memory.
struct Cards {
  int count = 0;
  std::uint64_t digest = 14695981039346656037u;
  bool operator==(const Cards&) const = default;
};

Cards CardsOf(const TFormNewSet& form) {
  const auto* model =
      qobject_cast<const CardListModel*>(Find<CardListView>(form, "FlashCardListBox").model());
  Cards cards;
  cards.count = model->Count();
  for (int row = 0; row < model->Count(); ++row) {
    for (const char c : model->Line(row)) {
      cards.digest = (cards.digest ^ static_cast<unsigned char>(c)) * 1099511628211u;
    }
    cards.digest = (cards.digest ^ 0x100) * 1099511628211u;  // the end of a line
  }
  return cards;
}

// What the editor shows and holds, compared with the cards it held before.
std::string EditorState(const TFormNewSet& form, const Cards& before) {
  const Cards cards = CardsOf(form);
  std::ostringstream out;
  out << "caption: " << form.windowTitle().toStdString() << "\n"
      << "modified: " << (form.Modified() ? "yes" : "no") << "\n"
      << "cards: " << cards.count << (cards == before ? " as before" : " changed") << "\n";
  return out.str();
}

// Opens the file through the open dialog, as the user would.
void OpenInEditor(TFormNewSet& form, ScriptedDialogs& dialogs, const std::string& path) {
  dialogs.file_answers.emplace_back(Path(path));
  Click(form, "ButtonLoadSet");
}

// Types the cards the driver's save writes, and adds each.
void AddCards(const TFormNewSet& form, int cards) {
  for (int i = 0; i < cards; ++i) {
    Find<CardTextBox>(form, "MemoFCFront").SetText("card " + std::to_string(i) + " caf\xE9");
    Find<CardTextBox>(form, "MemoFCBack").SetText("back " + std::to_string(i));
    Click(form, "ButtonAdd");
  }
}

std::string EditorSave(ScriptedDialogs& dialogs, const std::string& path, int cards) {
  TFormNewSet form(nullptr, QStringLiteral("FlashCardSet1"));
  form.show();
  OpenInEditor(form, dialogs, path);
  std::string report = "open: " + TakeMessages(dialogs);
  AddCards(form, cards);
  const Cards before = CardsOf(form);
  // The remembered file exists, so Save Set writes it without a dialog.
  Click(form, "ButtonSaveSet");
  report += "save: " + TakeMessages(dialogs) + EditorState(form, before);
  // Nothing is asked on the way out.
  form.SetModified(false);
  return report;
}

std::string EditorSaveAs(ScriptedDialogs& dialogs, const std::string& path, int cards) {
  TFormNewSet form(nullptr, QStringLiteral("FlashCardSet1"));
  form.show();
  AddCards(form, cards);
  const Cards before = CardsOf(form);
  dialogs.file_answers.emplace_back(Path(path));
  Click(form, "btnSaveAs");
  std::string report = "save as: " + TakeMessages(dialogs) + EditorState(form, before);
  form.SetModified(false);
  return report;
}

std::string EditorOpen(ScriptedDialogs& dialogs, const std::string& good, const std::string& bad) {
  TFormNewSet form(nullptr, QStringLiteral("FlashCardSet1"));
  form.show();
  OpenInEditor(form, dialogs, good);
  Find<CardTextBox>(form, "MemoFCFront").SetText("front");
  Find<CardTextBox>(form, "MemoFCBack").SetText("back");
  Click(form, "ButtonAdd");
  const Cards before = CardsOf(form);
  TakeMessages(dialogs);
  // The changes are not saved first.
  dialogs.message_answers.push_back(QMessageBox::No);
  OpenInEditor(form, dialogs, bad);
  dialogs.messages.erase(dialogs.messages.begin());  // the prompt
  const bool remembered = form.RememberedPath() == Path(good);
  std::string report = TakeMessages(dialogs) + EditorState(form, before) +
                       "set name: " + form.SetName().toStdString() + "\n" +
                       "remembered: " + (remembered ? "the first file" : "another") + "\n";
  form.SetModified(false);
  return report;
}

// What the address space limit (RLIMIT_AS, as prlimit --as and ulimit -v set
// it) holds to: VmSize. With MNEMORA_TEST_ROOM_KIB set, the limit is set here,
// that many KiB above what is taken now: how many threads the open started,
// and whether each took its own malloc arena, is up to the scheduler, so a
// limit measured in another run would leave a room that is tens of megabytes
// off.
std::string AddressSpace(const char* when) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  long kib = -1;
  if (status != nullptr) {
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
      if (std::sscanf(line, "VmSize: %ld", &kib) == 1) break;
    }
    std::fclose(status);
  }
  const QByteArray room = qgetenv("MNEMORA_TEST_ROOM_KIB");
  if (!room.isEmpty()) {
    if (kib < 0) throw std::runtime_error("no VmSize to limit from");
    const rlim_t limit = (static_cast<rlim_t>(kib) + room.toULongLong()) * 1024;
    const rlimit both{limit, limit};
    if (::setrlimit(RLIMIT_AS, &both) != 0) throw std::runtime_error("setrlimit failed");
  }
  return std::string("address space ") + when + ": " + std::to_string(kib) + "\n";
}

// A box's text told by its length and a digest, read where the box keeps it:
// a copy of a card of tens of megabytes would not fit under the limit.
std::string BoxText(const QWidget& window, const char* name) {
  const std::string_view text = Find<CardTextBox>(window, name).TextView();
  std::uint64_t digest = 14695981039346656037u;
  for (const char c : text) digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211u;
  return std::to_string(text.size()) + " bytes (" + std::to_string(digest % 1000000) + ")";
}

std::string BoxTexts(const QWidget& window, std::initializer_list<const char*> names) {
  std::string texts;
  for (const char* name : names) texts += std::string(" ") + name + " " + BoxText(window, name);
  return texts;
}

std::string StudyState(const TFormStudySet& form) {
  std::ostringstream out;
  out << "caption: " << form.windowTitle().toStdString() << "\n"
      << "total: " << Find<QLabel>(form, "LabelTotalCards").text().toStdString() << "\n"
      << "status: "
      << Find<QStatusBar>(form, "StatusBar1").findChild<QLabel*>()->text().toStdString() << "\n"
      << "boxes:";
  for (const char* box : {"MemoFCFront", "MemoFCBack", "SmallFCFront", "SmallFCBack"}) {
    // A card of megabytes is told by its length.
    const std::string_view text = Find<CardTextBox>(form, box).TextView();
    out << (text.size() > 80 ? " " + BoxText(form, box) : " \"" + std::string(text) + "\"");
  }
  out << "\nstart: " << (Find(form, "ButtonStart").isEnabled() ? "enabled" : "disabled") << "\n";
  return out.str();
}

std::string StudyOpen(ScriptedDialogs& dialogs, const std::string& good, const std::string& bad) {
  // Frees itself once it has closed; deleted here when it refused to.
  QPointer<TFormStudySet> form = new TFormStudySet(nullptr);
  form->show();
  dialogs.file_answers.emplace_back(Path(good));
  Click(*form, "ButtonLoadSet");
  Click(*form, "ButtonStart");
  TakeMessages(dialogs);
  dialogs.file_answers.emplace_back(Path(bad));
  Click(*form, "ButtonLoadSet");
  std::string report = TakeMessages(dialogs) + StudyState(*form);
  Click(*form, "ButtonStart");
  report += "start: " + TakeMessages(dialogs);
  // A question here would be answered Cancel and keep the window.
  report +=
      std::string("close: ") + (form->close() ? "closed, " : "kept, ") + TakeMessages(dialogs);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete form.data();
  return report;
}

// A click on a row of the list, as the user's mouse gives it.
void ClickRow(const TFormNewSet& form, int row) {
  auto& list = Find<CardListView>(form, "FlashCardListBox");
  const QPointF at = list.visualRect(list.model()->index(row, 0)).center();
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, at, list.viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
    QApplication::sendEvent(list.viewport(), &click);
  }
  QCoreApplication::processEvents();
}

std::string EditorSelect(ScriptedDialogs& dialogs, const std::string& set) {
  TFormNewSet form(nullptr, QStringLiteral("FlashCardSet1"));
  form.show();
  OpenInEditor(form, dialogs, set);
  // Shown as the user sees it: the first paint starts the threads Qt paints with.
  QCoreApplication::processEvents();
  std::string report = "open: " + TakeMessages(dialogs) + AddressSpace("after the open");
  ClickRow(form, 0);
  report += "first card: " + TakeMessages(dialogs);
  const Cards cards = CardsOf(form);
  const std::string boxes = BoxTexts(form, {"MemoFCFront", "MemoFCBack"});
  ClickRow(form, 1);
  const std::string shown = BoxTexts(form, {"MemoFCFront", "MemoFCBack"});
  report += "second card: " + TakeMessages(dialogs) +
            "boxes:" + (shown == boxes ? " as before" : shown) + "\n" + EditorState(form, cards);
  return report;
}

std::string StudyShow(ScriptedDialogs& dialogs, const std::string& set) {
  // Frees itself once it has closed; deleted here when it refused to.
  QPointer<TFormStudySet> form = new TFormStudySet(nullptr);
  form->show();
  dialogs.file_answers.emplace_back(Path(set));
  Click(*form, "ButtonLoadSet");
  QCoreApplication::processEvents();
  std::string report = "open: " + TakeMessages(dialogs) + AddressSpace("after the open");
  Click(*form, "ButtonStart");
  QCoreApplication::processEvents();
  report += "start: " + TakeMessages(dialogs) + StudyState(*form);
  auto& answer = Find<CardTextBox>(*form, "MemoFCFront");
  answer.setFocus();
  for (const int key : {int(Qt::Key_X), int(Qt::Key_Return)}) {
    const QString text = key == Qt::Key_X ? QStringLiteral("x") : QStringLiteral("\r");
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent event(type, key, Qt::NoModifier, text);
      QApplication::sendEvent(&answer, &event);
    }
  }
  QCoreApplication::processEvents();
  report += "answer: " + TakeMessages(dialogs) +
            "small boxes:" + BoxTexts(*form, {"SmallFCFront", "SmallFCBack"}) + "\n" +
            "wrong: " + std::to_string(Find<QSpinBox>(*form, "WrongEdit").value()) + "\n";
  // The question is answered No: the window closes.
  dialogs.message_answers.push_back(QMessageBox::No);
  form->close();
  TakeMessages(dialogs);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete form.data();
  return report;
}

}  // namespace

std::string RunWindowMode(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The report is compared whole; Qt's notes on its surroundings (such as a
  // missing runtime directory) are not the window's, so only its errors show.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
  });
  int qt_argc = 1;
  Application app(qt_argc, argv);
  auto owned = std::make_unique<ScriptedDialogs>();
  ScriptedDialogs& dialogs = *owned;
  SetDialogs(std::move(owned));
  const std::string mode = argv[1];
  if (mode == "editor-save" && argc == 4) return EditorSave(dialogs, argv[2], std::stoi(argv[3]));
  if (mode == "editor-save-as" && argc == 4) {
    return EditorSaveAs(dialogs, argv[2], std::stoi(argv[3]));
  }
  if (mode == "editor-open" && argc == 4) return EditorOpen(dialogs, argv[2], argv[3]);
  if (mode == "study-open" && argc == 4) return StudyOpen(dialogs, argv[2], argv[3]);
  if (mode == "editor-select" && argc == 3) return EditorSelect(dialogs, argv[2]);
  if (mode == "study-show" && argc == 3) return StudyShow(dialogs, argv[2]);
  return "";
}

}  // namespace mnemora

// The program's windows in a process of their own, as a user meets them after
// starting it; bench/run.sh runs each mode in a fresh process, some under
// /usr/bin/time -v for the peak memory. Times are printed in milliseconds.
//
//   window_driver editor <path>   an editor window opens the set and shows it,
//                                 opens it again, deletes and moves a card, saves
//   window_driver study <path>    a study window opens the set, then again
//   ... <path> once               the same without the second open, whose set
//                                 and the one it replaces are both held for a
//                                 moment: the peak memory of one set
//   window_driver editor-select <path> [screen-reader]
//                                 an editor window opens the set and shows it,
//                                 then a click on its first card copies that
//                                 card into the boxes, until they are painted
//   window_driver study-show <path> [screen-reader]
//                                 a study window opens the set, Start shows the
//                                 first card's back, and Enter on an empty answer
//                                 shows the whole card in the small boxes
//   ... screen-reader             the same while a screen reader listens
//   window_driver startup         the program's start-up, up to its main window
//                                 shown and the event loop idle
//   window_driver bare            the same for a bare Qt program with an empty
//                                 QMainWindow
//   window_driver editor-memory|study-memory <path> <windows>
//                                 that many windows open the set one after the
//                                 other, each closed before the next: the
//                                 resident memory before and after, and the
//                                 opens in a new window
//
// Start-up prints the wall clock (CLOCK_REALTIME, in nanoseconds) at the moment
// the event loop first waits; the caller notes the clock before starting it.
#include <time.h>

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "app/mainwindow.h"
#include "bench/editor_sets.h"
#include "bench/input_steps.h"
#include "cardbox/cardtextbox.h"
#include "platform/application.h"
#include "platform/pictures.h"
#include "study/studywindow.h"

namespace mnemora::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Prints the time since the last step and starts the next. Under callgrind,
// bench/hardening_cost.sh counts each step's instructions apart by zeroing the
// counts as Restart starts and writing them out as Report starts: both stay
// calls of their own.
class Steps {
 public:
  Steps() { Restart(); }
  [[gnu::noinline]] void Report(const char* step) {
    const Clock::time_point now = Clock::now();
    std::printf("%s %.2f\n", step, std::chrono::duration<double, std::milli>(now - since_).count());
    since_ = now;
  }
  [[gnu::noinline]] void Restart() { since_ = Clock::now(); }

 private:
  Clock::time_point since_;
};

// The editor shown, then the set opened through its button: the steps "open"
// and "shown" (the list's first paint).
void OpenInEditor(TFormNewSet& form, Steps& steps) {
  form.show();
  Settle();
  steps.Restart();
  form.ButtonLoadSetClick();
  steps.Report("open");
  Settle();
  steps.Report("shown");
}

int Editor(const char* path, bool again) {
  SetDialogs(std::make_unique<FixedFileDialogs>(QString::fromLocal8Bit(path)));
  TFormNewSet form(nullptr, QStringLiteral("FlashCardSet1"));
  Steps steps;
  OpenInEditor(form, steps);
  if (again) {
    form.ButtonLoadSetClick();
    Settle();
    steps.Report("open_again");
  }
  ListOf(form).SelectRow(ModelOf(form).Count() / 2);
  Settle();
  steps.Restart();
  form.ButtonDeleteClick();
  Settle();
  steps.Report("delete");
  form.ButtonUpClick();
  Settle();
  steps.Report("move_up");
  form.ButtonSaveSetClick();
  steps.Report("save");
  std::printf("cards %d\n", ModelOf(form).Count());
  return 0;
}

// Read as a screen reader counts them, without a copy of the text: a line
// break is one character.
int BoxCharacters(const QWidget& form, const char* box) {
  QAccessibleInterface* text =
      QAccessible::queryAccessibleInterface(form.findChild<CardTextBox*>(QString::fromLatin1(box)));
  return text->textInterface()->characterCount();
}

// What the user does: a click on the list's first row.
void ClickFirstRow(QWidget& list) {
  const QPointF at(10, 6);
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, at, list.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
    QApplication::sendEvent(&list, &click);
  }
}

int EditorSelect(const char* path) {
  SetDialogs(std::make_unique<FixedFileDialogs>(QString::fromLocal8Bit(path)));
  TFormNewSet form(nullptr, QStringLiteral("FlashCardSet1"));
  Steps steps;
  OpenInEditor(form, steps);
  ClickFirstRow(*ListOf(form).viewport());
  Settle();
  steps.Report("select");
  std::printf("front_characters %d\nback_characters %d\n", BoxCharacters(form, "MemoFCFront"),
              BoxCharacters(form, "MemoFCBack"));
  return 0;
}

int StudyShow(const char* path) {
  SetDialogs(std::make_unique<FixedFileDialogs>(QString::fromLocal8Bit(path)));
  TFormStudySet form(nullptr);
  form.show();
  Settle();
  Steps steps;
  form.ButtonLoadSetClick();
  Settle();
  steps.Report("open");
  form.findChild<QWidget*>(QStringLiteral("ButtonStart"))->setFocus();
  form.ButtonStartClick();
  Settle();
  steps.Report("start");
  auto* answer = form.findChild<CardTextBox*>(QStringLiteral("MemoFCFront"));
  SendKey(*answer, Qt::Key_Return, {}, QStringLiteral("\r"));
  Settle();
  steps.Report("judge");
  std::printf("prompt_characters %d\nsmall_characters %d\n", BoxCharacters(form, "MemoFCBack"),
              BoxCharacters(form, "SmallFCFront") + BoxCharacters(form, "SmallFCBack"));
  return 0;
}

int Study(const char* path, bool again) {
  SetDialogs(std::make_unique<FixedFileDialogs>(QString::fromLocal8Bit(path)));
  TFormStudySet form(nullptr);
  form.show();
  Settle();
  Steps steps;
  form.ButtonLoadSetClick();
  Settle();
  steps.Report("open");
  if (again) {
    form.ButtonLoadSetClick();
    Settle();
    steps.Report("open_again");
  }
  return 0;
}

// The resident memory of the process in megabytes, as /proc shows it.
double ResidentMb() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) break;
  }
  std::fclose(status);
  return static_cast<double>(kb) / 1024;
}

// Windows that open the set one after the other, each closed before the next
// opens, as a user works through sets: the memory with no set open, each
// window's open from the second on, and the memory once the last has gone.
int Memory(const char* path, int windows, bool study) {
  SetDialogs(std::make_unique<FixedFileDialogs>(QString::fromLocal8Bit(path)));
  {
    TFormNewSet empty(nullptr, QStringLiteral("FlashCardSet0"));
    empty.show();
    Settle();
  }
  Settle();
  std::printf("rss_no_set %.1f\n", ResidentMb());
  for (int i = 0; i < windows; ++i) {
    std::unique_ptr<QWidget> window;
    Steps steps;
    if (study) {
      auto form = std::make_unique<TFormStudySet>(nullptr);
      form->show();
      form->ButtonLoadSetClick();
      window = std::move(form);
    } else {
      auto form = std::make_unique<TFormNewSet>(nullptr, QStringLiteral("FlashCardSet1"));
      form->show();
      form->ButtonLoadSetClick();
      window = std::move(form);
    }
    Settle();
    if (i > 0) steps.Report("open_in_new_window");
    // A closed window deletes itself, as Qt does it: later.
    window.release()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settle();
  }
  std::printf("rss_closed %.1f\n", ResidentMb());
  return 0;
}

// Prints the wall clock the first time the event loop waits, and ends the loop.
void QuitWhenIdle() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
    static bool done = false;
    if (std::exchange(done, true)) return;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::printf("idle_ns %lld\n", static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec);
    QCoreApplication::quit();
  });
}

// As the program's own start-up does it.
int Startup(int argc, char** argv) {
  Application app(argc, argv);
  app.setWindowIcon(Picture(PictureId::AppIcon));
  TFormMain form;
  form.show();
  QuitWhenIdle();
  return app.exec();
}

int Bare(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.show();
  QuitWhenIdle();
  return app.exec();
}

}  // namespace
}  // namespace mnemora::bench

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "startup") == 0) return mnemora::bench::Startup(argc, argv);
  if (std::strcmp(mode, "bare") == 0) return mnemora::bench::Bare(argc, argv);
  if ((std::strcmp(mode, "editor-memory") == 0 || std::strcmp(mode, "study-memory") == 0) &&
      argc == 4) {
    QApplication app(argc, argv);
    return mnemora::bench::Memory(argv[2], std::atoi(argv[3]), mode[0] == 's');
  }
  const bool select = std::strcmp(mode, "editor-select") == 0;
  if ((select || std::strcmp(mode, "study-show") == 0) &&
      (argc == 3 || (argc == 4 && std::strcmp(argv[3], "screen-reader") == 0))) {
    QApplication app(argc, argv);
    if (argc == 4) QAccessible::setActive(true);
    return select ? mnemora::bench::EditorSelect(argv[2]) : mnemora::bench::StudyShow(argv[2]);
  }
  const bool editor = std::strcmp(mode, "editor") == 0;
  const bool once = argc == 4 && std::strcmp(argv[3], "once") == 0;
  if ((!editor && std::strcmp(mode, "study") != 0) || (argc != 3 && !once)) {
    std::fprintf(stderr,
                 "usage: %s editor|study <path> [once] | editor-select|study-show <path> "
                 "[screen-reader] | editor-memory|study-memory <path> <windows> | startup | "
                 "bare\n",
                 argv[0]);
    return 2;
  }
  QApplication app(argc, argv);
  return editor ? mnemora::bench::Editor(argv[2], !once) : mnemora::bench::Study(argv[2], !once);
}

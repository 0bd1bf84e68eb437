// What a large set costs the editor in memory: writes a generated set
// (editor_memory --write <cards> <path>), or opens one in an editor window,
// shows it, deletes and moves a card, saves it and reports how long each step
// took (editor_memory <path>). Run the second under /usr/bin/time -v for the
// peak memory of an editor holding the set.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "bench/editor_sets.h"

namespace mnemora::bench {
namespace {

using Clock = std::chrono::steady_clock;

void Report(const char* step, Clock::time_point& since) {
  const Clock::time_point now = Clock::now();
  std::printf("%-8s %8.1f ms\n", step,
              std::chrono::duration<double, std::milli>(now - since).count());
  since = now;
}

int Write(int cards, const char* path) {
  testing::TempDir dir;
  std::filesystem::copy_file(WriteRealisticSet(dir, cards), path,
                             std::filesystem::copy_options::overwrite_existing);
  return 0;
}

int Edit(const char* path) {
  SetDialogs(std::make_unique<FixedFileDialogs>(QString::fromLocal8Bit(path)));
  TFormNewSet form(nullptr, QStringLiteral("FlashCardSet1"));
  form.show();
  QCoreApplication::processEvents();
  Clock::time_point since = Clock::now();
  form.ButtonLoadSetClick();
  Report("open", since);
  QCoreApplication::processEvents();
  Report("show", since);
  ListOf(form).SelectRow(ModelOf(form).Count() / 2);
  form.ButtonDeleteClick();
  QCoreApplication::processEvents();
  Report("delete", since);
  form.ButtonUpClick();
  QCoreApplication::processEvents();
  Report("move up", since);
  form.ButtonSaveSetClick();
  Report("save", since);
  std::printf("%d cards\n", ModelOf(form).Count());
  return 0;
}

}  // namespace
}  // namespace mnemora::bench

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
    return mnemora::bench::Write(std::atoi(argv[2]), argv[3]);
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s --write <cards> <path> | %s <path>\n", argv[0], argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return mnemora::bench::Edit(argv[1]);
}

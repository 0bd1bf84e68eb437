#include "platform/memory.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QTimer>

#include "cards/fast/pages.h"

namespace mnemora {
namespace {

bool pending = false;

void ReturnFreedMemory() {
  pending = false;
  ReleaseKeptPages();
  ::malloc_trim(0);
}

}  // namespace

void ReturnFreedMemoryLater() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) {
    ReturnFreedMemory();
    return;
  }
  // Windows closed together return it once.
  if (pending) return;
  pending = true;
  QTimer::singleShot(0, app, &ReturnFreedMemory);
}

}  // namespace mnemora

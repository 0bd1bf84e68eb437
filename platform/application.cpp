#include "platform/application.h"

#include <exception>

#include "cards/setfile.h"
#include "platform/dialogs.h"

namespace mnemora {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QString::fromLatin1(kAppTitle));
  LetFileSizeLimitFailWrites();
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportCurrentException();
    return false;
  }
}

void ReportCurrentException() {
  try {
    throw;
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
  } catch (...) {
    ShowErrorBox(QStringLiteral("Unknown error"));
  }
}

}  // namespace mnemora

#include "platform/application.h"

#include <QSettings>
#include <exception>
#include <new>

#include "cards/setfile.h"
#include "platform/dialogs.h"

namespace mnemora {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QString::fromLatin1(kAppTitle));
  LetFileSizeLimitFailWrites();
  // The program keeps nothing between runs, but Qt's file dialog writes its
  // history, its last folder and its view into the user's Qt settings
  // (~/.config/QtProject.conf) each time it closes, and reads them the next
  // time. What Qt keeps goes to a folder of this run's own, which goes with it.
  if (qt_settings_.isValid()) {
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
      QSettings::setPath(format, QSettings::UserScope, qt_settings_.path());
    }
  }
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportCurrentException();
    return false;
  }
}

namespace {

// The box needs a little memory of its own. Without it the program goes on
// without the message rather than end.
template <class Message>
void ShowErrorBoxIfItCan(Message&& message) noexcept {
  try {
    ShowErrorBox(message());
  } catch (...) {
  }
}

}  // namespace

void ReportCurrentException() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    // Wherever no handler named what it was doing.
    ReportOutOfMemory("do this");
  } catch (const std::exception& e) {
    ShowErrorBoxIfItCan([&] { return QString::fromUtf8(e.what()); });
  } catch (...) {
    ShowErrorBoxIfItCan([] { return QStringLiteral("Unknown error"); });
  }
}

void ReportOutOfMemory(const char* action) noexcept {
  ShowErrorBoxIfItCan(
      [action] { return QStringLiteral("Not enough memory to ") + QString::fromLatin1(action); });
}

}  // namespace mnemora

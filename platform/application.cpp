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
  // Where no such folder can be made (a full or read-only temporary folder),
  // Qt gets a place below a device, where nothing can be read or written: the
  // dialogs then start afresh, as they do in every run.
  const QString place =
      qt_settings_.isValid() ? qt_settings_.path() : QStringLiteral("/dev/null/nowhere");
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, place);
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

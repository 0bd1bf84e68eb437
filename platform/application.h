#pragma once

#include <QApplication>
#include <QTemporaryDir>

namespace mnemora {

// The one place where failures end: an exception that leaves any event handler
// is shown in the error box, and the program goes on with the next event.
class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  // Where Qt keeps what it would keep for the user between runs.
  QTemporaryDir qt_settings_;
};

// Shows the error box for the exception being handled; call from a catch block.
// Memory that ran out is said in plain words, without the action (Guard names it).
void ReportCurrentException();
// "Not enough memory to <action>" in the error box.
void ReportOutOfMemory(const char* action) noexcept;

}  // namespace mnemora

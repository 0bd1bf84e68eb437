#include "app/mainwindow.h"
#include "platform/application.h"
#include "platform/pictures.h"

int main(int argc, char** argv) {
  mnemora::Application app(argc, argv);
  // Lets the desktop match the windows to the menu entry and its icon.
  mnemora::Application::setDesktopFileName(QStringLiteral(MNEMORA_APP_ID));
  // Whatever escapes start-up or the event loop is shown like any other
  // failure; the program still ends normally.
  try {
    app.setWindowIcon(mnemora::Picture(mnemora::PictureId::AppIcon));
    mnemora::TFormMain FormMain;
    FormMain.show();
    app.exec();
  } catch (...) {
    mnemora::ReportCurrentException();
  }
  return 0;
}

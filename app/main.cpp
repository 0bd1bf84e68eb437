#include "app/mainwindow.h"
#include "platform/application.h"
#include "platform/pictures.h"

int main(int argc, char** argv) {
  mnemora::Application app(argc, argv);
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

#include "app/childhost.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "app/childaccessible.h"

namespace mnemora {
namespace {

// Qt reads "[*]" in a title as the place of its unsaved mark and shows nothing
// there; the forms' captions hold file names, shown as they are. Qt's own rule
// (qt_setWindowTitle_helperHelper) takes "[*][*]" for one literal "[*]".
QString LiteralTitle(QString caption) {
  return caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

}  // namespace

ChildHost::ChildHost(QWidget* form) {
  InstallChildWindowAccessibility();
  setFrameShape(QFrame::NoFrame);
  // The host is no control of the window: Tab would stop on it unseen and
  // unnamed, and typed keys would go nowhere. Its scroll bars still follow the
  // focus, which Tab moves among the form's own controls.
  setFocusPolicy(Qt::NoFocus);
  setWidgetResizable(true);
  form->setMinimumSize(form->size());
  setWidget(form);
  setWindowTitle(LiteralTitle(form->windowTitle()));
  connect(form, &QWidget::windowTitleChanged, this,
          [this](const QString& caption) { setWindowTitle(LiteralTitle(caption)); });
}

bool ChildHost::AgreesToClose() {
  if (Form() == nullptr) return true;
  QCloseEvent query;
  // The application's catch reports an exception from the query and answers
  // false; the close that asked must then stop.
  const bool answered = QCoreApplication::sendEvent(Form(), &query);
  return answered && query.isAccepted();
}

QSize ChildHost::sizeHint() const {
  return Form() != nullptr ? Form()->minimumSize() : QScrollArea::sizeHint();
}

// The form is asked once; when it agrees, it goes with the frame window that
// holds this host, so its close event does not run a second time.
void ChildHost::closeEvent(QCloseEvent* event) {
  if (AgreesToClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace mnemora

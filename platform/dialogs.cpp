#include "platform/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QSpacerItem>
#include <QStyle>
#include <QWindow>
#include <utility>

namespace mnemora {
namespace {

// Some window managers draw a minimise button on a dialog whatever the window
// asks for (Openbox does). A modal dialog minimised takes its owner along and
// leaves the whole program out of sight with nothing to click on: it comes
// straight back instead, and showing it brings its owner back too.
class StaysOnScreen final : public QObject {
 public:
  explicit StaysOnScreen(QWidget& dialog) { dialog.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::WindowStateChange && dialog->isMinimized()) {
      QMetaObject::invokeMethod(dialog, &QWidget::showNormal, Qt::QueuedConnection);
    }
    return false;
  }
};

// The window manager writes a box's title in bold beside the window's icon and
// its buttons; a box sized for its text alone cuts the title ("M... ra"). The
// box's own sizing (QMessageBox::showEvent) honours its layout's minimum width.
void MakeRoomForTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  QFont bold = box.font();
  bold.setBold(true);
  const int title_bar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
  const int width =
      QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + kTitleBarRoom * title_bar;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

// A dialog may close while a popup of its own is still open: the completion
// list of a file dialog's name box, after a path was typed and Enter pressed.
// While a popup is open Qt takes the owner window's activation for a stray
// event and drops it, and the owner comes back without a focus: its keys go
// nowhere Qt knows of and a screen reader hears nothing. The popups go with
// the dialog, and the window the system gave the keys to takes them in Qt too,
// which puts the focus back where it was, heard as a focus change.
void ReturnFocus() {
  for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;) {
    popup->close();
    QWidget* const next = QApplication::activePopupWidget();
    popup = next != popup ? next : nullptr;
  }
  const QWindow* focused = QGuiApplication::focusWindow();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->windowHandle() == focused && focused != nullptr &&
        QApplication::activeWindow() != window) {
      QApplication::setActiveWindow(window);
    }
  }
}

// Runs a dialog's loop; afterwards the keys are back in the window they were in.
int Run(QDialog& dialog) {
  StaysOnScreen stays(dialog);
  const int result = dialog.exec();
  ReturnFocus();
  return result;
}

class QtDialogs final : public DialogSeam {
 public:
  QMessageBox::StandardButton Message(const MessageRequest& request) override {
    QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
    if (request.default_button != QMessageBox::NoButton) {
      box.setDefaultButton(request.default_button);
    }
    MakeRoomForTitle(box);
    return static_cast<QMessageBox::StandardButton>(Run(box));
  }

  std::optional<QString> File(const FileRequest& request) override {
    QFileDialog dialog(request.parent);
    const bool open = request.mode == FileRequest::Mode::Open;
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(QtNameFilters(request.filter));
    if (!request.default_suffix.isEmpty()) dialog.setDefaultSuffix(request.default_suffix);
    if (!request.initial_path.isEmpty()) {
      const QFileInfo initial(request.initial_path);
      dialog.setDirectory(initial.absolutePath());
      dialog.selectFile(initial.fileName());
    } else {
      dialog.setDirectory(set_folder_.isEmpty() ? QDir::homePath() : set_folder_);
    }
    if (Run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
      return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
  }

  int Modal(QDialog& dialog) override { return Run(dialog); }

  void NoteSetFile(const QString& path) override { set_folder_ = QFileInfo(path).absolutePath(); }

 private:
  QString set_folder_;
};

std::unique_ptr<DialogSeam>& Current() {
  static std::unique_ptr<DialogSeam> seam = MakeQtDialogs();
  return seam;
}

}  // namespace

DialogSeam& Dialogs() { return *Current(); }

std::unique_ptr<DialogSeam> SetDialogs(std::unique_ptr<DialogSeam> seam) {
  return std::exchange(Current(), std::move(seam));
}

std::unique_ptr<DialogSeam> MakeQtDialogs() { return std::make_unique<QtDialogs>(); }

void ShowMessage(QWidget* parent, const QString& text) {
  Dialogs().Message({parent, QString::fromLatin1(kAppTitle), text, QMessageBox::NoIcon,
                     QMessageBox::Ok, QMessageBox::Ok});
}

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
  return message;
}

void ShowErrorBox(const QString& message) {
  Dialogs().Message({nullptr, QString::fromLatin1(kAppTitle), ErrorBoxText(message),
                     QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok});
}

QString QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    const QString& pattern = parts[i + 1];
    filters << (description.contains(u'(' + pattern + u')')
                    ? description
                    : description + QStringLiteral(" (") + pattern + u')');
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace mnemora

#include "platform/dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <utility>

namespace mnemora {
namespace {

class QtDialogs final : public DialogSeam {
 public:
  QMessageBox::StandardButton Message(const MessageRequest& request) override {
    QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
    if (request.default_button != QMessageBox::NoButton) {
      box.setDefaultButton(request.default_button);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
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
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
      return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
  }

  int Modal(QDialog& dialog) override { return dialog.exec(); }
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

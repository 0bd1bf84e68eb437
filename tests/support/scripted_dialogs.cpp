#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>
#include <QDialog>

namespace mnemora::testing {

QMessageBox::StandardButton ScriptedDialogs::Message(const MessageRequest& request) {
  messages.push_back(request);
  if (!message_answers.empty()) {
    const QMessageBox::StandardButton answer = message_answers.front();
    message_answers.pop_front();
    return answer;
  }
  if (request.buttons == QMessageBox::Ok) return QMessageBox::Ok;
  ADD_FAILURE() << "unscripted message box: " << request.text.toStdString();
  return QMessageBox::Cancel;
}

std::optional<QString> ScriptedDialogs::File(const FileRequest& request) {
  files.push_back(request);
  if (file_answers.empty()) {
    ADD_FAILURE() << "unscripted file dialog";
    return std::nullopt;
  }
  const bool chosen = file_answers.front().has_value();
  const QString path = file_answers.front().value_or(QString());
  file_answers.pop_front();
  if (!chosen) return std::nullopt;
  return path;
}

int ScriptedDialogs::Modal(QDialog& dialog) {
  modals.push_back(dialog.windowTitle());
  if (modal_answers.empty()) return QDialog::Rejected;
  const std::function<int(QDialog&)> answer = std::move(modal_answers.front());
  modal_answers.pop_front();
  return answer(dialog);
}

void ScriptedDialogs::NoteSetFile(const QString& path) { noted_files.push_back(path); }

void ScriptedDialogs::Reset() { *this = ScriptedDialogs(); }

}  // namespace mnemora::testing

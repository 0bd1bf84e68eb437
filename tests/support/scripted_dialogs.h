#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/dialogs.h"

namespace mnemora::testing {

// Answers the program's dialogs from a script and keeps what they asked. A box
// with only an OK button needs no script; any other unscripted dialog fails the
// test and is cancelled, so no test ever waits on one.
class ScriptedDialogs final : public DialogSeam {
 public:
  QMessageBox::StandardButton Message(const MessageRequest& request) override;
  std::optional<QString> File(const FileRequest& request) override;
  int Modal(QDialog& dialog) override;
  void NoteSetFile(const QString& path) override;

  void Reset();

  std::deque<QMessageBox::StandardButton> message_answers;
  // nullopt cancels the dialog.
  std::deque<std::optional<QString>> file_answers;
  // Runs instead of the dialog's own loop; the result is the dialog's result.
  std::deque<std::function<int(QDialog&)>> modal_answers;

  std::vector<MessageRequest> messages;
  std::vector<FileRequest> files;
  std::vector<QString> modals;  // window titles of the modal dialogs shown
  std::vector<QString> noted_files;
};

// The seam the test program installed before the first test.
ScriptedDialogs& Scripted();

}  // namespace mnemora::testing

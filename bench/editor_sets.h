#pragma once

#include <QApplication>
#include <optional>
#include <string>

#include "bench/cardset.h"
#include "editor/cardlistmodel.h"
#include "editor/cardlistview.h"
#include "editor/newset.h"
#include "platform/dialogs.h"
#include "tests/support/temp_dir.h"

namespace mnemora::bench {

// The realistic set of that many cards, written into the directory.
inline std::string WriteRealisticSet(const testing::TempDir& dir, int cards) {
  const std::string path = dir.File("set.qcd");
  testing::WriteBytes(path, RealisticSetFile(cards));
  return path;
}

// Answers every file dialog with one path.
class FixedFileDialogs final : public DialogSeam {
 public:
  explicit FixedFileDialogs(QString path) : path_(std::move(path)) {}
  QMessageBox::StandardButton Message(const MessageRequest&) override {
    return QMessageBox::Cancel;
  }
  std::optional<QString> File(const FileRequest&) override { return path_; }
  int Modal(QDialog&) override { return 0; }
  void NoteSetFile(const QString&) override {}

 private:
  QString path_;
};

inline CardListView& ListOf(TFormNewSet& form) {
  return *form.findChild<CardListView*>(QStringLiteral("FlashCardListBox"));
}

inline CardListModel& ModelOf(TFormNewSet& form) {
  return *qobject_cast<CardListModel*>(ListOf(form).model());
}

}  // namespace mnemora::bench

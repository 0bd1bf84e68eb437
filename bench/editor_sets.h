#pragma once

#include <QApplication>
#include <random>
#include <string>
#include <vector>

#include "cards/setfile.h"
#include "editor/cardlistmodel.h"
#include "editor/cardlistview.h"
#include "editor/newset.h"
#include "platform/dialogs.h"
#include "tests/support/temp_dir.h"

namespace mnemora::bench {

// A set as people write them: card lines of 20 to 80 bytes, words of letters
// with now and then an accented one, punctuation, and a line break in about
// one card of fifty.
inline std::string WriteRealisticSet(const testing::TempDir& dir, int cards) {
  std::mt19937 random(20240611);
  const std::string letters = "etaoinshrdlucmfwypvbgkjqxz";
  const std::string accented = "\xE1\xE9\xED\xF3\xFA\xF1\xFC\xDF\xE7\xE8\xEA\xE0";
  const std::string punctuation = ".,;:?!'()-%+";
  auto side = [&](std::size_t length) {
    std::string text;
    while (text.size() < length) {
      const std::size_t word = 2 + random() % 9;
      for (std::size_t i = 0; i < word; ++i) {
        text += random() % 25 == 0 ? accented[random() % accented.size()]
                                   : letters[random() % letters.size()];
      }
      if (random() % 6 == 0) text += punctuation[random() % punctuation.size()];
      text += random() % 60 == 0 ? "\r\n" : " ";
    }
    text.resize(length);
    return text;
  };
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(cards));
  for (int i = 0; i < cards; ++i) {
    const std::size_t length = 15 + random() % 61;  // the line is 5 bytes longer
    const std::size_t front = 1 + random() % (length - 1);
    lines.push_back(EncodeSetLine(side(front) + " -=- " + side(length - front)));
  }
  const std::string path = dir.File("set.qcd");
  testing::WriteBytes(path, JoinLines(lines));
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

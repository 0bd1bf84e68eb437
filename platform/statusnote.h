#pragma once

#include <QLabel>
#include <QString>

namespace mnemora {

// The text of a status bar, which a screen reader reads out as a notification
// whenever it is shown, while the keys stay where the user types: "Right!" and
// "Wrong" after an answer, also twice in a row.
class StatusNote final : public QLabel {
  Q_OBJECT

 public:
  explicit StatusNote(QWidget* parent = nullptr);

  void Show(const QString& text);
};

}  // namespace mnemora

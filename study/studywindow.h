#pragma once

#include <QWidget>

namespace mnemora {

// The study window. The main window hosts it in its frame; it only has to keep
// its client size and caption and answer its close query.
class TFormStudySet : public QWidget {
  Q_OBJECT

 public:
  explicit TFormStudySet(QWidget* owner);
};

}  // namespace mnemora

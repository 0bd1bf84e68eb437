#pragma once

#include <QDialog>

#include "app/placement.h"

class QFrame;
class QLabel;
class QPushButton;

namespace mnemora {

// The About box: the banner, the version, who made the program and where to
// get help. It keeps no state; the main window makes a new one for each showing.
class TAboutBox final : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* owner);

 private:
  QFrame* Panel1;
  QLabel* Image1;
  QLabel* LabelVersion;
  QLabel* LabelMaker;
  QLabel* LabelSupport;
  QPushButton* OKButton;
  CentredWindow placement_{*this, std::nullopt};
};

}  // namespace mnemora

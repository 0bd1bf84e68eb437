#pragma once

#include <QString>
#include <QWidget>

namespace mnemora {

// The set editor window. The main window hosts it in its frame; it only has to
// keep its client size and caption and answer its close query.
class TFormNewSet : public QWidget {
  Q_OBJECT

 public:
  TFormNewSet(QWidget* owner, const QString& name);
};

}  // namespace mnemora

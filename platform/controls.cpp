#include "platform/controls.h"

namespace mnemora {

QLabel* MakeLabel(QWidget* parent, const char* name, QPoint at, const QString& text) {
  auto* label = MakeControl<QLabel>(parent, name, QRect(at, QSize()));
  label->setTextFormat(Qt::PlainText);
  SetLabelCaption(*label, text);
  return label;
}

void SetLabelCaption(QLabel& label, const QString& text) {
  label.setText(text);
  label.adjustSize();
}

}  // namespace mnemora

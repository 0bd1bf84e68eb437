#include "platform/controls.h"

namespace mnemora {

QPushButton* MakePushButton(QWidget* parent, const char* name, const QRect& geometry,
                            const QString& text) {
  auto* button = MakeControl<QPushButton>(parent, name, geometry);
  button->setText(text);
  // Outside a dialog no button becomes the default one, so this only makes the
  // focused button answer Enter.
  button->setAutoDefault(true);
  return button;
}

namespace {
constexpr char kFirstControl[] = "mnemoraFirstControl";
}  // namespace

void SetFirstControl(QWidget& window, QWidget& first) {
  window.setProperty(kFirstControl, QVariant::fromValue(static_cast<QObject*>(&first)));
}

QWidget* FirstControl(const QWidget& window) {
  return qobject_cast<QWidget*>(window.property(kFirstControl).value<QObject*>());
}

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

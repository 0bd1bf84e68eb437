#include "platform/controls.h"

#include <QEvent>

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

// Qt's button takes the focus when its key is pressed; the user's place in
// the window, a half-typed card, must not move for a command.
class PressesWithoutFocus final : public QObject {
 public:
  explicit PressesWithoutFocus(QAbstractButton& button) : QObject(&button) {
    button.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return false;
    static_cast<QAbstractButton*>(watched)->animateClick();
    return true;
  }
};

}  // namespace

void SetCommandKey(QAbstractButton& button, const QString& hint, const QKeySequence& keys) {
  button.setShortcut(keys);
  button.setToolTip(hint + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + u')');
  new PressesWithoutFocus(button);  // owned by the button
}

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

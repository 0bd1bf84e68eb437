#pragma once

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

namespace mnemora {

// The windows are laid out in pixels: every control is made at its place.
template <class Control>
Control* MakeControl(QWidget* parent, const char* name, const QRect& geometry) {
  auto* control = new Control(parent);
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(geometry);
  return control;
}

// A push button of a window that is no dialog. With the focus it answers Enter
// and keypad Enter as it answers Space, as push buttons do on the desktop the
// windows were laid out for; Qt's buttons do so only in dialogs.
QPushButton* MakePushButton(QWidget* parent, const char* name, const QRect& geometry,
                            const QString& text);

// Gives a button the key of its command. The key presses the button wherever
// the keyboard is in the button's window (in a child window of the frame,
// while that child is the active one) and leaves the focus where it is, as a
// click on a picture button does; the tooltip shows the key after the hint,
// and screen readers read it as the button's key binding.
void SetCommandKey(QAbstractButton& button, const QString& hint, const QKeySequence& keys);

// Where a window's Tab order starts. Tab wraps round, so the order alone does
// not say which control comes first, and where Qt's ring of controls starts
// depends on the windows made before. The frame gives a window that opens the
// keys in this control, or the first after it that takes them.
void SetFirstControl(QWidget& window, QWidget& first);
// The control set for the window, nullptr when none was.
QWidget* FirstControl(const QWidget& window);

// A label sizes itself to its text, so only its top left corner is given.
QLabel* MakeLabel(QWidget* parent, const char* name, QPoint at, const QString& text);
void SetLabelCaption(QLabel& label, const QString& text);

}  // namespace mnemora

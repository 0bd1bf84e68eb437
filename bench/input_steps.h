#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QPointF>
#include <QString>
#include <QWheelEvent>
#include <QWidget>

namespace mnemora::bench {

// The steps of a user's input that the benchmarks time, sent as the window
// system sends them, and the event loop's turn that lays out and paints what
// they changed.

// Lets the windows lay out and paint what changed, as the event loop would.
inline void Settle() { QCoreApplication::processEvents(); }

// A key pressed, as the keyboard sends it; widgets act on the press.
inline void PressKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = {},
                     const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(&widget, &press);
}

// A whole keystroke: pressed and let go.
inline void SendKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = {},
                    const QString& text = {}) {
  PressKey(widget, key, modifiers, text);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(&widget, &release);
}

// One notch of the mouse wheel at a point of a scroll area's viewport, down
// or up.
inline void WheelNotch(QWidget& viewport, const QPointF& at, bool down) {
  QWheelEvent wheel(at, viewport.mapToGlobal(at), {}, {0, down ? -120 : 120}, Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&viewport, &wheel);
}

}  // namespace mnemora::bench

#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <string>
#include <vector>

#include "accent/accentkeys.h"
#include "cardbox/cardtextbox.h"

namespace mnemora::testing {

// A card text box wired as the windows wire theirs: key down runs the accent
// keys, key press records the typed character in Tag. Every event is logged as
// "down 26 C", "press 0D", "up 26 C" (hex code, then S/C/A for the modifiers).
struct WiredBox {
  // What the accent keys did with the last key down.
  struct AccentStep {
    VirtualKey key_after = 0;
    int caret_before = -1;
    int caret_after = -1;
  };

  WiredBox() {
    box.OnKeyDown = [this](CardTextBox& sender, VirtualKey& key, ShiftState shift) {
      log.push_back(Entry("down", key, shift));
      last_step.caret_before = sender.SelStart();
      AccentKeyDown(sender, key, shift);
      last_step.caret_after = sender.SelStart();
      last_step.key_after = key;
    };
    box.OnKeyPress = [this](CardTextBox& sender, char& key) {
      log.push_back(Entry("press", static_cast<unsigned char>(key), {}));
      sender.SetTag(static_cast<signed char>(key));
    };
    box.OnKeyUp = [this](CardTextBox&, VirtualKey& key, ShiftState shift) {
      log.push_back(Entry("up", key, shift));
    };
  }

  static std::string Entry(const char* kind, int code, ShiftState shift) {
    std::string entry = QString::asprintf("%s %02X", kind, code).toStdString();
    if (shift.shift || shift.ctrl || shift.alt) entry += ' ';
    if (shift.shift) entry += 'S';
    if (shift.ctrl) entry += 'C';
    if (shift.alt) entry += 'A';
    return entry;
  }

  CardTextBox box;
  std::vector<std::string> log;
  AccentStep last_step;
};

// A press and a release as a platform delivers them, with or without text.
inline void SendKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers,
                    const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(&widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(&widget, &release);
}

}  // namespace mnemora::testing

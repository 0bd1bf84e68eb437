#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <stdexcept>
#include <string>
#include <vector>

#include "cardbox/cardtextbox.h"
#include "cards/setfile.h"
#include "study/studywindow.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace mnemora::testing {

// A shown study window, driven through its real controls with real mouse and
// key events; its dialogs are answered by the scripted seam.
class StudyWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TFormStudySet(nullptr);
    form->show();
  }
  void TearDown() override { delete form.data(); }

  template <class Control = QWidget>
  Control& Find(const char* name) const {
    if (form.isNull()) throw std::runtime_error("the window is gone");
    auto* control = form->findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return *control;
  }
  CardTextBox& Box(const char* name) const { return Find<CardTextBox>(name); }

  // Card lines ("front -=- back") as a set file in the test's directory.
  std::string WriteSet(const std::vector<std::string>& card_lines,
                       const std::string& name = "set.qcd") const {
    std::vector<std::string> encoded;
    for (const std::string& line : card_lines) encoded.push_back(EncodeSetLine(line));
    const std::string path = dir.File(name);
    WriteBytes(path, JoinLines(encoded));
    return path;
  }

  // Clicks "Open set to study" and chooses the file in its dialog.
  void Open(const std::string& path) {
    Scripted().file_answers.push_back(QString::fromStdString(path));
    Click("ButtonLoadSet");
  }
  void Click(const char* name) { QTest::mouseClick(&Find<QAbstractButton>(name), Qt::LeftButton); }
  void Type(const char* box, const QString& text) { QTest::keyClicks(&Box(box), text); }
  void Enter(const char* box, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&Box(box), Qt::Key_Return, modifiers);
  }

  QString Status() const { return Find<QStatusBar>("StatusBar1").findChild<QLabel*>()->text(); }
  QString Caption(const char* label) const { return Find<QLabel>(label).text(); }
  int Count(const char* counter) const { return Find<QSpinBox>(counter).value(); }
  QString Gauge() const { return Find<QProgressBar>("GaugeRight").text(); }

  // Windows that closed are deleted later, as Qt does it; this is later.
  static void DeleteClosed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  TempDir dir;
  QPointer<TFormStudySet> form;
};

}  // namespace mnemora::testing

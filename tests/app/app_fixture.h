#pragma once

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "app/mainwindow.h"
#include "tests/support/qt_printers.h"

namespace mnemora::testing {

// A shown main window, deleted with everything in it after each test.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main = std::make_unique<TFormMain>();
    main->show();
  }

  void Click(const char* button) {
    auto* tool = main->findChild<QToolButton*>(QString::fromLatin1(button));
    ASSERT_NE(tool, nullptr) << button;
    QTest::mouseClick(tool, Qt::LeftButton);
  }

  QList<QMdiSubWindow*> Children() const {
    return main->Frame()->subWindowList(QMdiArea::CreationOrder);
  }

  QStringList Captions() const {
    QStringList captions;
    for (const QMdiSubWindow* window : Children()) captions << window->windowTitle();
    return captions;
  }

  // Windows that closed are deleted later, as Qt does it; this is later.
  static void DeleteClosed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  std::unique_ptr<TFormMain> main;
};

}  // namespace mnemora::testing

#pragma once

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "cardbox/cardtextbox.h"
#include "editor/cardlistmodel.h"
#include "editor/cardlistview.h"
#include "editor/newset.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_dialogs.h"

namespace mnemora::testing {

using Lines = std::vector<std::string>;

// A shown, active editor window named FlashCardSet1, and the ways a user
// reaches its controls.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TFormNewSet>(nullptr, QStringLiteral("FlashCardSet1"));
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  template <typename T = QWidget>
  T* Control(const char* name) const {
    T* control = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  CardTextBox* Front() const { return Control<CardTextBox>("MemoFCFront"); }
  CardTextBox* Back() const { return Control<CardTextBox>("MemoFCBack"); }
  CardListView* List() const { return Control<CardListView>("FlashCardListBox"); }
  CardListModel* Model() const { return qobject_cast<CardListModel*>(List()->model()); }
  QAction* Item(const char* name) const { return Control<QAction>(name); }

  void Click(const char* button) const {
    QAbstractButton* control = Control<QAbstractButton>(button);
    ASSERT_NE(control, nullptr);
    QTest::mouseClick(control, Qt::LeftButton);
  }

  // The card typed into the boxes and added with the button.
  void AddCard(const std::string& front, const std::string& back) const {
    Front()->SetText(front);
    Back()->SetText(back);
    Click("ButtonAdd");
  }

  // The lines put straight into the list, as an opened file would.
  void PutLines(const Lines& lines) const {
    for (const std::string& line : lines) Model()->Add(line);
  }

  Lines ListLines() const {
    Lines lines;
    for (int i = 0; i < Model()->Count(); ++i) lines.emplace_back(Model()->Line(i));
    return lines;
  }

  void ClickRow(int row, Qt::MouseButton button = Qt::LeftButton) const {
    const QRect place = List()->visualRect(Model()->index(row, 0));
    ASSERT_TRUE(place.isValid()) << row;
    QTest::mouseClick(List()->viewport(), button, {}, place.center());
  }

  std::unique_ptr<TFormNewSet> form;
};

}  // namespace mnemora::testing

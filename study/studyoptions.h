#pragma once

#include <QGroupBox>

class QCheckBox;
class QLabel;
class QProgressBar;
class QSpinBox;

namespace mnemora {

// The options of a session and its score, in the one group that is locked while
// a session runs: disabling the group disables everything in it.
class StudyOptionsBox final : public QGroupBox {
  Q_OBJECT

 public:
  explicit StudyOptionsBox(QWidget* parent);

  // The card number and the number of cards. A screen reader reads a count
  // together with its title ("Current: 3"), since a bare number says nothing.
  void SetCurrent(const QString& caption);
  void SetTotalCards(const QString& caption);

  QCheckBox* CheckBoxShowFront;
  QCheckBox* CheckBoxPunish;
  QCheckBox* CheckBoxAuto;
  QCheckBox* cbxShuffle;
  QLabel* Label5;
  QLabel* LabelCurrent;
  QLabel* Label3;
  QLabel* LabelTotalCards;
  QLabel* Label2;
  QSpinBox* RightEdit;
  QLabel* Label1;
  QSpinBox* WrongEdit;
  QLabel* Label4;
  QProgressBar* GaugeRight;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QCheckBox* AddOption(const char* name, const QRect& geometry, const QString& text);
  QSpinBox* AddCounter(const char* name, const QRect& geometry, const QString& hint,
                       const QLabel& title);
  static void SetCount(QLabel& count, const QLabel& title, const QString& caption);
  void AddGauge();
};

}  // namespace mnemora

#include "app/aboutbox.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "app/banner.h"
#include "platform/formfont.h"

namespace mnemora {
namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QPoint at) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(at);
  label->adjustSize();
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About Mnemora"));
  setFont(FormFont());
  setFixedSize(298, 202);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Panel1->setGeometry(8, 8, 281, 153);
  Image1 = MakeBannerImage(Panel1, QRect(10, 10, 257, 47));

  LabelVersion = MakeLabel(
      Panel1, "LabelVersion",
      QStringLiteral("Mnemora version %1").arg(QStringLiteral(MNEMORA_VERSION)), {40, 64});
  QFont bold = LabelVersion->font();
  bold.setBold(true);
  LabelVersion->setFont(bold);
  LabelVersion->adjustSize();
  LabelMaker = MakeLabel(Panel1, "LabelMaker", QStringLiteral("Written by the Mnemora developers."),
                         {40, 96});
  LabelSupport = MakeLabel(
      Panel1, "LabelSupport",
      QStringLiteral("For help, read the README file that comes with Mnemora."), {48, 115});
  LabelSupport->setWordWrap(true);
  LabelSupport->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LabelSupport->resize(177, 26);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry(111, 172, 75, 25);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace mnemora

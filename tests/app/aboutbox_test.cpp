#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "app/aboutbox.h"
#include "tests/app/app_fixture.h"
#include "tests/support/scripted_dialogs.h"

namespace mnemora::testing {
namespace {

using AboutBoxTest = AppTest;

TEST_F(AboutBoxTest, ShowsTheBannerAndAnOkButtonThatIsTheDefault) {
  Scripted().modal_answers.push_back([](QDialog& box) {
    EXPECT_EQ(box.windowTitle(), "About Mnemora");
    EXPECT_NE(qobject_cast<TAboutBox*>(&box), nullptr);
    EXPECT_EQ(box.size(), QSize(298, 202));
    EXPECT_EQ(box.minimumSize(), box.maximumSize()) << "fixed size";
    EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    const auto* panel = box.findChild<QFrame*>("Panel1");
    EXPECT_EQ(panel->geometry(), QRect(8, 8, 281, 153));
    const auto* image = panel->findChild<QLabel*>("Image1");
    EXPECT_EQ(image->geometry(), QRect(10, 10, 257, 47));
    EXPECT_EQ(image->pixmap().size(), QSize(253, 48));
    const auto* version = panel->findChild<QLabel*>("LabelVersion");
    EXPECT_TRUE(version->font().bold());
    EXPECT_TRUE(version->text().contains("Mnemora"));
    EXPECT_TRUE(panel->findChild<QLabel*>("LabelSupport")->wordWrap());

    auto* ok = box.findChild<QPushButton*>("OKButton");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(ok->geometry(), QRect(111, 172, 75, 25));
    EXPECT_TRUE(ok->isDefault());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(box.result(), QDialog::Accepted);
    return box.result();
  });
  Click("ButtonAbout");
  EXPECT_EQ(Scripted().modals, std::vector<QString>({"About Mnemora"}));
  EXPECT_TRUE(main->findChildren<TAboutBox*>().isEmpty());
}

TEST_F(AboutBoxTest, EnterPressesOk) {
  Scripted().modal_answers.push_back([](QDialog& box) {
    box.show();
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
    return box.result();
  });
  Click("ButtonAbout");
  EXPECT_TRUE(Scripted().modal_answers.empty());
}

TEST_F(AboutBoxTest, EachClickMakesANewBoxAndLeavesNoneBehind) {
  for (int i = 0; i < 2; ++i) {
    Scripted().modal_answers.push_back([](QDialog& box) {
      EXPECT_FALSE(box.property("shown").isValid()) << "a box shown before";
      box.setProperty("shown", true);
      return int{QDialog::Rejected};
    });
  }
  Click("ButtonAbout");
  EXPECT_TRUE(main->findChildren<TAboutBox*>().isEmpty());
  Click("ButtonAbout");
  EXPECT_TRUE(main->findChildren<TAboutBox*>().isEmpty());
  EXPECT_EQ(Scripted().modals.size(), 2u);
}

}  // namespace
}  // namespace mnemora::testing

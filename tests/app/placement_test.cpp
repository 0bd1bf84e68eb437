#include "app/placement.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace mnemora {
namespace {

TEST(CentredOnDesktop, CentresAndNeverGoesAboveOrLeftOfTheOrigin) {
  struct Case {
    QSize outer;
    QRect desktop;
    QPoint expected;
  };
  const Case cases[] = {
      {{601, 554}, {0, 0, 1024, 768}, {211, 107}},
      {{601, 554}, {0, 0, 800, 600}, {99, 23}},
      {{601, 554}, {0, 0, 602, 555}, {0, 0}},  // an odd pixel left over goes right and down
      {{601, 554}, {0, 0, 500, 400}, {0, 0}},  // too small: pinned at the origin
      {{601, 554}, {0, 0, 1024, 400}, {211, 0}},
      {{601, 554}, {40, 30, 1024, 768}, {251, 137}},  // a panel along the top left edges
      {{601, 554}, {-1024, 0, 1024, 768}, {0, 107}},  // a screen left of the origin
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CentredOnDesktop(c.outer, c.desktop), c.expected)
        << c.desktop.width() << "x" << c.desktop.height();
  }
}

TEST(CascadePosition, StepsDownRightAndWrapsPastTheMiddleOfTheArea) {
  // The shorter side is 505: windows start at most 252 pixels in, eleven steps.
  const QSize area(601, 505);
  const int expected[] = {0, 24, 48, 72, 96, 120, 144, 168, 192, 216, 240, 0, 24};
  for (int index = 0; index < 13; ++index) {
    EXPECT_EQ(CascadePosition(index, area, 24), QPoint(expected[index], expected[index])) << index;
  }
}

TEST(CascadePosition, ATinyAreaKeepsEveryWindowInTheCorner) {
  for (const QSize area : {QSize(40, 600), QSize(0, 0), QSize(-10, 30)}) {
    for (int index = 0; index < 3; ++index) {
      EXPECT_EQ(CascadePosition(index, area, 24), QPoint(0, 0)) << area.width() << " " << index;
    }
  }
}

}  // namespace
}  // namespace mnemora

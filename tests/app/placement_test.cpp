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

// The main window has an outer size and the frame takes its share of it; the
// About box has a client size and the frame comes on top of it. Either way the
// whole window is centred.
TEST(CentredPlacement, CountsTheFrameInTheSizeAndThePlace) {
  struct Case {
    std::optional<QSize> outer;
    QSize client;
    QMargins frame;  // left, top, right, bottom
    QSize expected_client;
    QPoint expected_frame_at;
  };
  const QRect desktop(0, 0, 1280, 1024);
  const Case cases[] = {
      {QSize(601, 554), {601, 554}, {}, {601, 554}, {339, 235}},  // no window manager
      {QSize(601, 554), {601, 554}, {1, 20, 1, 5}, {599, 529}, {339, 235}},
      {QSize(601, 554), {100, 100}, {4, 30, 4, 4}, {593, 520}, {339, 235}},
      {std::nullopt, {298, 202}, {}, {298, 202}, {491, 411}},
      {std::nullopt, {298, 202}, {1, 20, 1, 1}, {298, 202}, {490, 400}},
  };
  for (const Case& c : cases) {
    const Placement placement = CentredPlacement(c.outer, c.client, c.frame, desktop);
    EXPECT_EQ(placement.client, c.expected_client) << c.frame.top();
    EXPECT_EQ(placement.frame_at, c.expected_frame_at) << c.frame.top();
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

// The main window's corner centres its outer size on the work area of its own monitor.
#include "Src/placement.h"

#include <gtest/gtest.h>

namespace {

using velmora::ScreenPoint;
using velmora::WorkArea;

TEST(CentredPosition, CentresTheWindowOnItsMonitorsWorkArea) {
  struct Case {
    const char* what;
    // Left, top, right and bottom, unlike a width and height: {64, 0, 1366, 768} is 1302 wide,
    // which gives 64 + (1302 - 382) / 2 = 524.
    WorkArea work;
    ScreenPoint expected;
  };
  // These rows rely on the default size, 382 by 403. Nothing is clamped, so a small area gives a
  // corner outside it; for height 400, -3 / 2 truncates to -1, where rounding down would give -2.
  const Case cases[] = {
      {"primary monitor, taskbar at the bottom", {0, 0, 1366, 728}, {492, 162}},
      {"even differences", {0, 0, 1920, 1040}, {769, 318}},
      {"exactly the window's size", {0, 0, 382, 403}, {0, 0}},
      {"narrower than the window: truncated toward zero", {0, 0, 300, 728}, {-41, 162}},
      {"lower than the window", {0, 0, 1366, 400}, {492, -1}},
      {"taskbar on the left", {64, 0, 1366, 768}, {64 + 460, 182}},
      {"taskbar at the top", {0, 40, 1366, 768}, {492, 40 + 162}},
      {"second monitor to the right", {1366, 0, 3286, 1040}, {1366 + 769, 318}},
      {"second monitor to the left, above", {-1280, -200, 0, 824}, {-1280 + 449, -200 + 310}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(velmora::centredPosition(c.work), c.expected) << c.what;
  }
}

// Explicit sizes replace the default: 10 + (100 - 50) / 2 = 35 and 20 + (200 - 51) / 2 = 94.
TEST(CentredPosition, CentresOtherSizes) {
  EXPECT_EQ(velmora::centredPosition({10, 20, 110, 220}, 50, 51), (ScreenPoint{35, 94}));
}

}  // namespace

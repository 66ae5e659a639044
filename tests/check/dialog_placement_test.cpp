// A dialog's corner: centred on its owner, then moved inside the owner's monitor work area.
#include <gtest/gtest.h>

#include "Toolkit/placement.h"

namespace {

using toolkit::Point;
using toolkit::Rect;
using toolkit::Size;

TEST(CentredInside, CentresOnTheOwnerAndKeepsTheWindowInsideTheWorkArea) {
  // Wider than the 382 by 403 owner of most rows, so the centred x falls left of the owner's: 492
  // + (382 - 800) / 2 = 283. The height differs by only 3, which halves to 1, so y goes from 162
  // to 163.
  constexpr Size kAbout{800, 400};
  constexpr Rect kWork{0, 0, 1366, 728};
  struct Case {
    const char* what;
    // Both rectangles hold left, top, width and height, so the work area {64, 0, 1302, 768} ends
    // at x = 1366.
    Rect owner;
    Size size;
    Rect work;
    Point expected;
  };
  // At the right edge, centring gives 984 - 209 = 775, which is pulled back to 1366 - 800 = 566.
  // In the 640 by 300 area the far limits would be -160 and -100, so the area's left and top must
  // win over them to give {0, 0}.
  const Case cases[] = {
      {"owner in the middle: plain centring", {492, 162, 382, 403}, kAbout, kWork, {283, 163}},
      {"odd difference: half pixel dropped", {100, 100, 401, 301}, {200, 100}, kWork, {200, 200}},
      {"owner at the left edge", {0, 162, 382, 403}, kAbout, kWork, {0, 163}},
      {"owner at the right edge", {984, 162, 382, 403}, kAbout, kWork, {566, 163}},
      {"owner at the top edge", {492, 0, 382, 403}, kAbout, kWork, {283, 1}},
      {"owner partly above the screen", {492, -300, 382, 403}, kAbout, kWork, {283, 0}},
      {"owner at the bottom edge", {492, 700, 382, 403}, kAbout, kWork, {283, 328}},
      {"owner in the bottom right corner", {1300, 700, 382, 403}, kAbout, kWork, {566, 328}},
      {"taskbar on the left", {0, 162, 382, 403}, kAbout, {64, 0, 1302, 768}, {64, 163}},
      {"taskbar at the top, owner at the top",
       {492, 40, 382, 403},
       kAbout,
       {0, 40, 1366, 728},
       {283, 41}},
      {"second monitor to the right, owner at its right edge",
       {3000, 300, 382, 403},
       kAbout,
       {1366, 0, 1920, 1040},
       {2486, 301}},
      {"monitor to the left, above, owner at its top left",
       {-1280, -200, 382, 403},
       kAbout,
       {-1280, -200, 1280, 1024},
       {-1280, -199}},
      {"work area narrower and lower than the window: its top-left corner",
       {10, 10, 382, 403},
       kAbout,
       {0, 0, 640, 300},
       {0, 0}},
      {"work area exactly the window's size", {0, 0, 382, 403}, kAbout, {0, 0, 800, 400}, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolkit::CentredInside(c.owner, c.size, c.work), c.expected) << c.what;
  }
}

}  // namespace

// Where a dialog goes on the screen: centred on its owner, then moved just far enough to lie
// inside the work area of the owner's monitor. A plain computation, checked without a screen.
#pragma once

#include <algorithm>

#include "Toolkit/geometry.h"

namespace toolkit {

// The top-left corner of a window of `size` centred on `owner` (half pixels dropped, as
// integer division truncates) and then kept inside `work`, a monitor's work area; all three in
// screen coordinates. A window that would stick out on one side moves back just far enough; one
// larger than the work area lies against its left or top edge, so that its top-left corner,
// where a dialog is taken hold of, stays on the screen.
constexpr Point CentredInside(const Rect& owner, Size size, const Rect& work) {
  const int x = owner.x + (owner.width - size.width) / 2;
  const int y = owner.y + (owner.height - size.height) / 2;
  return {std::max(std::min(x, work.x + work.width - size.width), work.x),
          std::max(std::min(y, work.y + work.height - size.height), work.y)};
}

}  // namespace toolkit

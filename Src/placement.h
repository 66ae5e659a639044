// Where the main window goes: centred on the work area of its monitor. A plain computation, so
// that it can be checked without a screen.
#pragma once

namespace velmora {

// A monitor's work area in screen coordinates (the monitor minus the taskbar), right and
// bottom exclusive, as MONITORINFO::rcWork gives it.
struct WorkArea {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct ScreenPoint {
  int x = 0;
  int y = 0;

  bool operator==(const ScreenPoint&) const = default;
};

// The outer size of the main window, frame and caption included.
inline constexpr int MainWindowWidth = 382;
inline constexpr int MainWindowHeight = 403;

// The top-left corner that centres a window of `width` x `height` on `work`. The half pixel of
// an odd difference is dropped (division truncating toward zero), so a work area smaller than
// the window gives a corner left of or above it. The corner is counted from the work area's
// own origin, so a window on a second monitor, or beside a taskbar on the left or at the top,
// stays on its work area.
ScreenPoint centredPosition(const WorkArea& work, int width = MainWindowWidth,
                            int height = MainWindowHeight);

}  // namespace velmora

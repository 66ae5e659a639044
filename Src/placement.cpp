// Centring of the main window on a work area.
#include "Src/placement.h"

namespace velmora {

ScreenPoint centredPosition(const WorkArea& work, int width, int height) {
  return {work.left + (work.right - work.left - width) / 2,
          work.top + (work.bottom - work.top - height) / 2};
}

}  // namespace velmora

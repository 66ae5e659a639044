// The group box: the system's titled frame (a BS_GROUPBOX button) that holds its children
// itself. With a layout, the children live in an inner area below the title.
#pragma once

#include "Toolkit/container.h"

namespace toolkit {

class GroupBox : public Container {
 public:
  // With a layout, the inner area starts 1 pixel right of and 14 pixels below the frame's
  // top-left corner; without one, children are placed from the corner itself.
  Point ChildOrigin() const override;
  // The inner area is 2 pixels narrower and 9 pixels shorter than the group box.
  Size LayoutSize() const override;
};

Result<GroupBox*> NewGroupBox(Container& parent);

}  // namespace toolkit

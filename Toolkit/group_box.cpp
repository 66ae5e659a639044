// Group box geometry and creation.
#include "Toolkit/group_box.h"

#include <algorithm>

namespace toolkit {

Point GroupBox::ChildOrigin() const {
  return Layout() ? Point{1, 14} : Point{};
}

Size GroupBox::LayoutSize() const {
  const Size client = ClientSize();
  if (!Layout()) return client;
  return {std::max(client.width - 2, 0), std::max(client.height - 9, 0)};
}

Result<GroupBox*> NewGroupBox(Container& parent) {
  // WS_EX_CONTROLPARENT lets the dialog manager tab into the children; WS_CLIPCHILDREN keeps
  // the frame's painting off them.
  return MakeWidget<GroupBox>(parent, L"BUTTON", WS_VISIBLE | BS_GROUPBOX | WS_CLIPCHILDREN,
                              WS_EX_CONTROLPARENT);
}

}  // namespace toolkit

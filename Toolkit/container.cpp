// Child bookkeeping, layout and message routing of containers.
#include "Toolkit/container.h"

#include <algorithm>

#include "Toolkit/brush.h"
#include "Toolkit/classes.h"
#include "Toolkit/form.h"

namespace toolkit {

Container::~Container() {
  // The children's objects are still alive here, so their windows' last messages find them.
  DestroyNative();
  for (Widget* child : children_) child->parent_ = nullptr;
  children_.clear();
}

void Container::Enlist(Widget& child) {
  children_.push_back(&child);
}

void Container::Forget(Widget& child) {
  std::erase(children_, &child);
}

Widget* Container::ChildByHandle(HWND handle) const {
  for (Widget* child : children_) {
    if (child->Handle() == handle) return child;
  }
  return nullptr;
}

Result<> Container::SetLayout(std::optional<GridLayout> layout) {
  layout_ = std::move(layout);
  return UpdateLayout();
}

Result<> Container::UpdateLayout() {
  if (!layout_) return {};
  std::vector<GridCell> cells;
  cells.reserve(children_.size());
  for (const Widget* child : children_) cells.push_back(child->Cell());
  const std::vector<Rect> bounds = ArrangeGrid(*layout_, LayoutSize(), cells);
  for (size_t i = 0; i < children_.size(); ++i) {
    if (auto placed = children_[i]->SetBounds(bounds[i]); !placed) return placed;
  }
  return {};
}

// A child's own background wins; otherwise the container's brush shows through, its pattern
// lined up with the container's painting by moving the brush origin into the child's DC.
HBRUSH Container::ChildBackground(HWND child, HDC dc) const {
  const Widget* widget = ChildByHandle(child);
  if (widget && widget->Background() && widget->Background()->Handle()) {
    SetBkMode(dc, TRANSPARENT);
    return widget->Background()->Handle();
  }
  if (!Background() || !Background()->Handle()) return nullptr;
  POINT origin{0, 0};
  MapWindowPoints(Handle(), child, &origin, 1);
  SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
  SetBkMode(dc, TRANSPARENT);
  return Background()->Handle();
}

LRESULT Container::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (Widget* child = ChildByHandle(reinterpret_cast<HWND>(lParam))) {
        child->OnCommand(HIWORD(wParam));
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      if (HBRUSH brush =
              ChildBackground(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam))) {
        return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case WM_ERASEBKGND: {
      // Without a brush of its own a container shows the dialog colour. Nothing else paints
      // beneath it: its parent clips it out (WS_CLIPCHILDREN), and the system's group box
      // draws only its frame and title.
      HDC dc = reinterpret_cast<HDC>(wParam);
      if (!PaintBackground(dc)) {
        RECT client{};
        GetClientRect(Handle(), &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
      }
      return 1;
    }
    case WM_SIZE:
      (void)UpdateLayout();
      break;
  }
  return Widget::WndProc(window, message, wParam, lParam);
}

Result<> Composite::InitAsClient(Form& form) {
  if (auto created = InitChild(form.Handle(), nullptr, &form, detail::kCompositeClass,
                               WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
      !created) {
    return created;
  }
  const Size client = form.ClientSize();
  return SetBounds({0, 0, client.width, client.height});
}

Result<Composite*> NewComposite(Container& parent) {
  if (auto ready = detail::RegisterToolkitClasses(); !ready) return std::unexpected(ready.error());
  return MakeWidget<Composite>(parent, detail::kCompositeClass, WS_VISIBLE | WS_CLIPCHILDREN,
                               WS_EX_CONTROLPARENT);
}

}  // namespace toolkit

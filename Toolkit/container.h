// Containers: widgets that hold child widgets. A container owns the children adopted into it,
// lays them out with an optional grid layout, passes their command notifications back to them
// and paints its background brush behind them (the dialog colour when it has none).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Toolkit/grid_layout.h"
#include "Toolkit/widget.h"

namespace toolkit {

class Container : public Widget {
 public:
  ~Container() override;

  // The children in the order they were created, which is also the tab order.
  const std::vector<Widget*>& Children() const { return children_; }

  // Takes ownership of a child made under this container; the child dies with the container.
  template <class W>
  W* Adopt(std::unique_ptr<W> widget) {
    W* raw = widget.get();
    owned_.push_back(std::move(widget));
    return raw;
  }

  const std::optional<GridLayout>& Layout() const { return layout_; }
  Result<> SetLayout(std::optional<GridLayout> layout);
  // Places every child in its grid cell; nothing to do without a layout.
  Result<> UpdateLayout();

  // Where child coordinates start, in this window's client area.
  virtual Point ChildOrigin() const { return {}; }
  // The size of the area that the layout fills, starting at the child origin.
  virtual Size LayoutSize() const { return ClientSize(); }

 protected:
  LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class Widget;
  void Enlist(Widget& child);
  void Forget(Widget& child);
  Widget* ChildByHandle(HWND handle) const;
  HBRUSH ChildBackground(HWND child, HDC dc) const;

  std::vector<Widget*> children_;
  std::vector<std::unique_ptr<Widget>> owned_;
  std::optional<GridLayout> layout_;
};

// Makes a widget of type W over a native window class and lets `parent` adopt it.
template <class W>
Result<W*> MakeWidget(Container& parent, std::wstring_view className, DWORD style, DWORD exStyle) {
  auto widget = std::make_unique<W>();
  if (auto made = widget->Init(parent, className, style, exStyle); !made) {
    return std::unexpected(made.error());
  }
  return parent.Adopt(std::move(widget));
}

// A plain container window of the toolkit's own class, e.g. the client area of a form.
class Composite : public Container {
 public:
  // Makes this composite the client area of `form`, covering all of it.
  Result<> InitAsClient(Form& form);
};

Result<Composite*> NewComposite(Container& parent);

}  // namespace toolkit

// The widget base: a child window under a parent container. It wraps any native window class
// given by name, style and extended style, and adds what the container needs of a child: its
// bounds relative to the container, its grid cell, a layout request and command routing.
#pragma once

#include <string_view>

#include "Toolkit/grid_layout.h"
#include "Toolkit/window.h"

namespace toolkit {

class Container;
class Form;

class Widget : public Window {
 public:
  Widget() = default;
  ~Widget() override;

  // Creates the native window of `className` as a child of `parent` (WS_CHILD is always
  // added), routes every message of it to WndProc and adds the widget to the parent's children.
  // Ownership stays with the caller until the parent adopts the widget (Container::Adopt).
  Result<> Init(Container& parent, std::wstring_view className, DWORD style, DWORD exStyle);

  Container* Parent() const { return parent_; }
  // The form the widget lives on; null for a widget outside any form.
  Form* OwnerForm() const { return form_; }

  // In client coordinates of the parent, counted from the parent's child origin.
  Rect Bounds() const override;
  Result<> SetBounds(Rect bounds) override;

  // Asks the parent to update its layout.
  Result<> RequestLayout();

  const GridCell& Cell() const { return cell_; }
  void SetCell(const GridCell& cell) { cell_ = cell; }

  // The widget's tip in its form's own tooltip control.
  Result<> SetToolTipText(std::string_view text);

 protected:
  friend class Container;
  friend class Form;

  Result<> InitChild(HWND parentWindow, Container* parent, Form* form, std::wstring_view className,
                     DWORD style, DWORD exStyle);

  // A WM_COMMAND notification from this control, passed on by the parent container.
  virtual void OnCommand(WORD notification);

 private:
  Container* parent_ = nullptr;
  Form* form_ = nullptr;
  GridCell cell_;
};

}  // namespace toolkit

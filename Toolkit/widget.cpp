// Child window creation and the parent-relative operations of a widget.
#include "Toolkit/widget.h"

#include "Toolkit/container.h"
#include "Toolkit/form.h"
#include "Toolkit/tooltip.h"

namespace toolkit {

// Runs before ~Window, so the native window still exists while the parent drops the widget from
// its children. A widget whose creation failed never got a parent_ and has nothing to undo.
Widget::~Widget() {
  if (parent_) parent_->Forget(*this);
}

Result<> Widget::Init(Container& parent, std::wstring_view className, DWORD style, DWORD exStyle) {
  if (!parent.Handle()) return Fail("the parent window has been destroyed");
  return InitChild(parent.Handle(), &parent, parent.OwnerForm(), className, style, exStyle);
}

// Stores the parent and form and enlists the widget only after the native window exists, so a
// failed creation leaves no trace in the parent. Messages that arrive during CreateNative, such as
// WM_SETFONT, therefore still find parent_ and form_ null.
Result<> Widget::InitChild(HWND parentWindow, Container* parent, Form* form,
                           std::wstring_view className, DWORD style, DWORD exStyle) {
  const Point origin = parent ? parent->ChildOrigin() : Point{};
  if (auto created = CreateNative(exStyle, className, style | WS_CHILD, parentWindow,
                                  {origin.x, origin.y, 0, 0});
      !created) {
    return created;
  }
  parent_ = parent;
  form_ = form;
  if (parent_) parent_->Enlist(*this);
  return {};
}

void Widget::OnCommand(WORD) {}

// With a child origin of (0, 30), a native position of (10, 50) is reported as (10, 20); SetBounds
// adds the same origin back.
Rect Widget::Bounds() const {
  Rect bounds = Window::Bounds();
  if (parent_) {
    const Point origin = parent_->ChildOrigin();
    bounds.x -= origin.x;
    bounds.y -= origin.y;
  }
  return bounds;
}

Result<> Widget::SetBounds(Rect bounds) {
  if (parent_) {
    const Point origin = parent_->ChildOrigin();
    bounds.x += origin.x;
    bounds.y += origin.y;
  }
  return Window::SetBounds(bounds);
}

Result<> Widget::RequestLayout() {
  if (!parent_) return {};
  return parent_->UpdateLayout();
}

Result<> Widget::SetToolTipText(std::string_view text) {
  if (!form_) return Fail("the widget is not on a form");
  auto toolTip = form_->ControlToolTip();
  if (!toolTip) return std::unexpected(toolTip.error());
  // The first tip registers the widget as a tool, since SetText refuses an unknown one; later tips
  // only replace the text.
  if (!(*toolTip)->ToolInfo(*this)) {
    if (auto added = (*toolTip)->AddTool(*this); !added) return added;
  }
  return (*toolTip)->SetText(*this, text);
}

}  // namespace toolkit

// Native window creation, subclassing and the operations every window shares.
#include "Toolkit/window.h"

#include "Toolkit/brush.h"
#include "Toolkit/font.h"
#include "Toolkit/text.h"

namespace toolkit {
namespace {

// The window property that leads from a native window to its toolkit object.
constexpr wchar_t kWindowProperty[] = L"VelmoraToolkitWindow";

// Mouse positions are signed 16-bit values: during mouse capture a point left of the client area
// is negative, and 0xFFFF must become -1, not 65535.
int SignedLow(LPARAM value) {
  return static_cast<short>(LOWORD(value));
}
int SignedHigh(LPARAM value) {
  return static_cast<short>(HIWORD(value));
}

}  // namespace

Window::~Window() {
  DestroyNative();
}

Window* Window::FromHandle(HWND handle) {
  return handle ? static_cast<Window*>(GetPropW(handle, kWindowProperty)) : nullptr;
}

// Subclassing happens after CreateWindowExW returns, so creation messages such as WM_NCCREATE and
// WM_CREATE reach only the class's own procedure, never WndProc.
Result<> Window::CreateNative(DWORD exStyle, std::wstring_view className, DWORD style, HWND parent,
                              Rect bounds) {
  const std::wstring name(className);
  HWND handle = CreateWindowExW(exStyle, name.c_str(), L"", style, bounds.x, bounds.y, bounds.width,
                                bounds.height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!handle) {
    std::string call("CreateWindowExW ");
    call.append(ToUtf8(name));
    return FailWithLastError(call);
  }
  // The property must be in place before the procedure is swapped, because SubclassProc finds the
  // object through it and otherwise falls back to DefWindowProcW.
  if (!SetPropW(handle, kWindowProperty, this)) {
    // The error is captured first, as DestroyWindow may overwrite the last-error code.
    auto failed = FailWithLastError("SetPropW");
    DestroyWindow(handle);
    return failed;
  }
  // Set before subclassing: WndProc answers 0 without passing a message on while hwnd_ is null,
  // and SetFont below would send nothing.
  hwnd_ = handle;
  native_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
  SetFont(MessageFont());
  return {};
}

LRESULT CALLBACK Window::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* self = FromHandle(window);
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  const LRESULT result = self->disposing_ ? self->CallNative(window, message, wParam, lParam)
                                          : self->WndProc(window, message, wParam, lParam);
  // WM_NCDESTROY is the last message a window receives, so the object lets go of the handle only
  // after that message has been processed.
  if (message == WM_NCDESTROY) self->Detach();
  return result;
}

LRESULT Window::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      mouseDownPublisher_.Publish(SignedLow(lParam), SignedHigh(lParam), MouseButton::Left);
      break;
    case WM_RBUTTONDOWN:
      mouseDownPublisher_.Publish(SignedLow(lParam), SignedHigh(lParam), MouseButton::Right);
      break;
    case WM_MBUTTONDOWN:
      mouseDownPublisher_.Publish(SignedLow(lParam), SignedHigh(lParam), MouseButton::Middle);
      break;
    case WM_KEYDOWN:
      keyDownPublisher_.Publish(static_cast<int>(wParam));
      break;
    case WM_GETFONT:
      // The toolkit's own window classes keep no font of their own; answer with ours, which
      // the dialog manager and child controls ask their parent for.
      if (const LRESULT native = CallNative(window, message, wParam, lParam)) return native;
      // Reached when the native procedure reported no font; a null answer stands for the system
      // font.
      return reinterpret_cast<LRESULT>(font_ ? font_->Handle() : nullptr);
  }
  // A handler may have destroyed the window; there is nothing left to hand the message to.
  if (!hwnd_) return 0;
  return CallNative(window, message, wParam, lParam);
}

LRESULT Window::CallNative(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const {
  return CallWindowProcW(native_, window, message, wParam, lParam);
}

// The property is removed while hwnd_ still names the window. From then on FromHandle no longer
// finds this object, and the operations here treat the window as destroyed.
void Window::Detach() {
  RemovePropW(hwnd_, kWindowProperty);
  hwnd_ = nullptr;
}

void Window::DestroyNow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

// A window already destroyed, for instance along with its native parent, has been detached by
// WM_NCDESTROY and needs nothing here. Otherwise disposing_ must be set before DestroyWindow,
// which sends the final messages before it returns.
void Window::DestroyNative() {
  if (!hwnd_) return;
  disposing_ = true;
  // On success WM_NCDESTROY has already cleared hwnd_ through Detach; the second test keeps the
  // fallback from touching a handle that is gone.
  if (!DestroyWindow(hwnd_) && hwnd_) {
    // Not destroyable from here (another thread's window): at least stop routing to us.
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(native_));
    Detach();
  }
}

// Maps both corners of the outer rectangle from the screen to the parent's client area. For a
// parent whose client area starts at (90, 150), corners (100, 200) and (180, 225) become (10, 50)
// and (90, 75), which gives position (10, 50) and size 80 by 25.
Rect Window::Bounds() const {
  RECT outer{};
  if (!hwnd_ || !GetWindowRect(hwnd_, &outer)) return {};
  // Top-level windows map to the desktop, whose client coordinates are screen coordinates.
  MapWindowPoints(HWND_DESKTOP, GetAncestor(hwnd_, GA_PARENT), reinterpret_cast<POINT*>(&outer), 2);
  return {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
}

Result<> Window::SetBounds(Rect bounds) {
  if (!hwnd_) return Fail("the window has been destroyed");
  // SWP_NOZORDER makes the null insert-after handle ignored, so moving a window neither restacks
  // nor activates it.
  if (!SetWindowPos(hwnd_, nullptr, bounds.x, bounds.y, bounds.width, bounds.height,
                    SWP_NOZORDER | SWP_NOACTIVATE)) {
    return FailWithLastError("SetWindowPos");
  }
  return {};
}

Size Window::ClientSize() const {
  RECT client{};
  if (!hwnd_ || !GetClientRect(hwnd_, &client)) return {};
  // A client rectangle starts at (0, 0), so its right and bottom edges are the width and height.
  return {client.right, client.bottom};
}

std::string Window::Text() const {
  if (!hwnd_) return {};
  const LRESULT length = SendMessageW(hwnd_, WM_GETTEXTLENGTH, 0, 0);
  // WM_GETTEXT counts the terminating zero in the buffer size but not in its answer. For "Save"
  // the length is 4, the buffer holds 5 units and 4 are reported as copied; the resize then drops
  // the terminator, and any surplus if the length query overestimated.
  std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied =
      SendMessageW(hwnd_, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  buffer.resize(static_cast<size_t>(copied));
  return ToUtf8(buffer);
}

Result<> Window::SetText(std::string_view text) {
  return WriteWindowText(text);
}

Result<> Window::WriteWindowText(std::string_view text) {
  return WriteWindowText(ToUtf16(text));
}

Result<> Window::WriteWindowText(const std::wstring& wide) {
  if (!hwnd_) return Fail("the window has been destroyed");
  if (SendMessageW(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str())) != TRUE) {
    return Fail("WM_SETTEXT failed");
  }
  return {};
}

bool Window::Visible() const {
  return hwnd_ && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Window::SetVisible(bool visible) {
  if (hwnd_) ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
}

bool Window::Enabled() const {
  return hwnd_ && IsWindowEnabled(hwnd_);
}

void Window::SetEnabled(bool enabled) {
  if (hwnd_) EnableWindow(hwnd_, enabled);
}

// Shares ownership of the font because WM_SETFONT hands the control only the handle, which must
// stay valid while the control draws with it. A font set before the native window exists is stored
// but later replaced by the message font in CreateNative.
void Window::SetFont(std::shared_ptr<const Font> font) {
  font_ = std::move(font);
  if (!hwnd_) return;
  HFONT handle = font_ ? font_->Handle() : nullptr;
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(handle), TRUE);
}

void Window::SetBackground(const Brush* brush) {
  background_ = brush;
  (void)Invalidate();
}

// False tells the caller that nothing was painted, so the background is still to be erased some
// other way.
bool Window::PaintBackground(HDC dc) const {
  if (!background_ || !background_->Handle() || !hwnd_) return false;
  RECT client{};
  GetClientRect(hwnd_, &client);
  FillRect(dc, &client, background_->Handle());
  return true;
}

Result<> Window::Invalidate() {
  if (!hwnd_) return Fail("the window has been destroyed");
  if (!InvalidateRect(hwnd_, nullptr, TRUE)) return FailWithLastError("InvalidateRect");
  return {};
}

// Map entries stay where they are, so a pointer from PropertyByName survives later registrations;
// registering the same name again changes the property it points at.
void Window::RegisterProperty(std::string name, Property property) {
  properties_.insert_or_assign(std::move(name), std::move(property));
}

const Property* Window::PropertyByName(std::string_view name) const {
  // The map's transparent comparison looks the view up directly, without building a std::string.
  const auto found = properties_.find(name);
  return found == properties_.end() ? nullptr : &found->second;
}

}  // namespace toolkit

// RAII owners of the Win32 handles that the toolkit creates (GDI objects, icons, windows), and
// the live count of the GDI objects they own. The count stands in for GetGuiResources, which
// is a stub under Wine, so that tests can prove that nothing leaks.
#pragma once

#include <windows.h>

#include <utility>

namespace toolkit {

// Brushes, bitmaps, fonts and icons currently owned by toolkit wrappers. Borrowed stock
// objects are not counted.
int LiveGdiObjectCount();

namespace detail {
void AddLiveGdiObjects(int delta);
}  // namespace detail

// Owns one GDI object (HBRUSH, HBITMAP, HFONT) and deletes it once. A stock object is only
// borrowed: never deleted and not counted, since the system shares it with every process.
template <class Handle>
class GdiObject {
 public:
  GdiObject() = default;
  static GdiObject Own(Handle handle) { return GdiObject(handle, true); }
  static GdiObject Borrow(Handle handle) { return GdiObject(handle, false); }

  GdiObject(GdiObject&& other) noexcept
      : handle_(std::exchange(other.handle_, nullptr)),
        owned_(std::exchange(other.owned_, false)) {}
  GdiObject& operator=(GdiObject&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
      owned_ = std::exchange(other.owned_, false);
    }
    return *this;
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  ~GdiObject() { Reset(); }

  Handle Get() const { return handle_; }
  bool Owned() const { return owned_; }
  explicit operator bool() const { return handle_ != nullptr; }

  void Reset() {
    if (handle_ && owned_) {
      DeleteObject(handle_);
      detail::AddLiveGdiObjects(-1);
    }
    handle_ = nullptr;
    owned_ = false;
  }

 private:
  GdiObject(Handle handle, bool owned) : handle_(handle), owned_(owned && handle) {
    if (owned_) detail::AddLiveGdiObjects(1);
  }

  Handle handle_ = nullptr;
  bool owned_ = false;
};

// Owns an icon made by LoadImage (not a shared one) and destroys it once.
class IconHandle {
 public:
  IconHandle() = default;
  explicit IconHandle(HICON handle) : handle_(handle) {
    if (handle_) detail::AddLiveGdiObjects(1);
  }
  IconHandle(IconHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  IconHandle& operator=(IconHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  IconHandle(const IconHandle&) = delete;
  IconHandle& operator=(const IconHandle&) = delete;
  ~IconHandle() { Reset(); }

  HICON Get() const { return handle_; }
  void Reset() {
    if (handle_) {
      DestroyIcon(handle_);
      detail::AddLiveGdiObjects(-1);
    }
    handle_ = nullptr;
  }

 private:
  HICON handle_ = nullptr;
};

// Owns a window that no widget object manages (the tooltip control) and destroys it once.
class WindowHandle {
 public:
  WindowHandle() = default;
  explicit WindowHandle(HWND handle) : handle_(handle) {}
  WindowHandle(WindowHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  WindowHandle& operator=(WindowHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  WindowHandle(const WindowHandle&) = delete;
  WindowHandle& operator=(const WindowHandle&) = delete;
  ~WindowHandle() { Reset(); }

  HWND Get() const { return handle_; }
  void Reset() {
    if (handle_) DestroyWindow(handle_);
    handle_ = nullptr;
  }

 private:
  HWND handle_ = nullptr;
};

}  // namespace toolkit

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

// Owns one handle and releases it once through Traits::Release; while owned it counts among
// the live GDI objects when Traits::kCounted says so. A borrowed handle (a stock object, which
// the system shares with every process) is never released and not counted.
template <class Handle, class Traits>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : UniqueHandle(handle, true) {}
  static UniqueHandle Own(Handle handle) { return UniqueHandle(handle, true); }
  static UniqueHandle Borrow(Handle handle) { return UniqueHandle(handle, false); }

  UniqueHandle(UniqueHandle&& other) noexcept
      : handle_(std::exchange(other.handle_, nullptr)),
        owned_(std::exchange(other.owned_, false)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
      owned_ = std::exchange(other.owned_, false);
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Reset(); }

  Handle Get() const { return handle_; }
  bool Owned() const { return owned_; }
  explicit operator bool() const { return handle_ != nullptr; }

  void Reset() {
    if (handle_ && owned_) {
      Traits::Release(handle_);
      if (Traits::kCounted) detail::AddLiveGdiObjects(-1);
    }
    handle_ = nullptr;
    owned_ = false;
  }

 private:
  UniqueHandle(Handle handle, bool owned) : handle_(handle), owned_(owned && handle) {
    if (owned_ && Traits::kCounted) detail::AddLiveGdiObjects(1);
  }

  Handle handle_ = nullptr;
  bool owned_ = false;
};

namespace detail {
struct GdiObjectTraits {
  static constexpr bool kCounted = true;
  static void Release(HGDIOBJ object) { DeleteObject(object); }
};
// Icons made by LoadImage (not shared ones).
struct IconTraits {
  static constexpr bool kCounted = true;
  static void Release(HICON icon) { DestroyIcon(icon); }
};
// Windows that no widget object manages (the tooltip control).
struct WindowTraits {
  static constexpr bool kCounted = false;
  static void Release(HWND window) { DestroyWindow(window); }
};
}  // namespace detail

// A brush, bitmap or font; stock objects are borrowed.
template <class Handle>
using GdiObject = UniqueHandle<Handle, detail::GdiObjectTraits>;
using IconHandle = UniqueHandle<HICON, detail::IconTraits>;
using WindowHandle = UniqueHandle<HWND, detail::WindowTraits>;

}  // namespace toolkit

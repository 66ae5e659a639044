// The base of every toolkit window. It owns the native window, routes every message of that
// window through WndProc (by subclassing it) and carries what all windows share: bounds, text,
// font, background brush, visibility, mouse-down and key-down events, named properties.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Toolkit/error.h"
#include "Toolkit/events.h"
#include "Toolkit/geometry.h"
#include "Toolkit/property.h"

namespace toolkit {

class Brush;
class Font;

enum class MouseButton { Left, Right, Middle };

class Window {
 public:
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  // The native window; null once it has been destroyed.
  HWND Handle() const { return hwnd_; }
  // The toolkit window that owns `handle`, or null.
  static Window* FromHandle(HWND handle);

  // Widgets: in client coordinates of the parent container. Forms: on the screen, outer size.
  virtual Rect Bounds() const;
  virtual Result<> SetBounds(Rect bounds);
  Size ClientSize() const;

  // The window text in UTF-8, read with a length query and then a text query.
  std::string Text() const;
  // Sets the window text with WM_SETTEXT, which must answer TRUE.
  virtual Result<> SetText(std::string_view text);

  // The window's own WS_VISIBLE flag, whatever its ancestors show.
  bool Visible() const;
  void SetVisible(bool visible);
  bool Enabled() const;
  void SetEnabled(bool enabled);

  const std::shared_ptr<const Font>& TextFont() const { return font_; }
  void SetFont(std::shared_ptr<const Font> font);

  // The brush is not owned: it must outlive its use as this window's background.
  const Brush* Background() const { return background_; }
  void SetBackground(const Brush* brush);

  // Invalidates the whole window; its background is erased on the next paint.
  Result<> Invalidate();

  // Left, right and middle button presses, with the position in client coordinates.
  Event<int, int, MouseButton>& MouseDown() { return mouseDownPublisher_.Event(); }
  // WM_KEYDOWN, with the virtual-key code.
  Event<int>& KeyDown() { return keyDownPublisher_.Event(); }

  // A property registered again under the same name replaces the earlier one.
  void RegisterProperty(std::string name, Property property);
  const Property* PropertyByName(std::string_view name) const;

 protected:
  Window() = default;

  // Creates the native window, subclasses it and gives it the message font.
  Result<> CreateNative(DWORD exStyle, std::wstring_view className, DWORD style, HWND parent,
                        Rect bounds);

  // Receives every message of the window. The default processing publishes the mouse-down and
  // key-down events and then hands the message to the native window procedure.
  virtual LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT CallNative(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const;
  // Tells the key-down handlers of a key press that arrived in another form.
  void PublishKeyDown(int key) { keyDownPublisher_.Publish(key); }

  Result<> WriteWindowText(std::string_view text);
  Result<> WriteWindowText(const std::wstring& text);

  // Fills the client area on `dc` with the background brush; false when there is none.
  bool PaintBackground(HDC dc) const;

  // Destroys the native window; its last messages still reach WndProc.
  void DestroyNow();
  // For destructors: the derived classes' members are gone, so the last messages go straight
  // to the native procedure.
  void DestroyNative();

 private:
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Detach();

  HWND hwnd_ = nullptr;
  WNDPROC native_ = nullptr;
  bool disposing_ = false;
  std::shared_ptr<const Font> font_;
  const Brush* background_ = nullptr;
  EventPublisher<int, int, MouseButton> mouseDownPublisher_;
  EventPublisher<int> keyDownPublisher_;
  std::map<std::string, Property, std::less<>> properties_;
};

}  // namespace toolkit

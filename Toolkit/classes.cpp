// Registration of the toolkit's window classes. Their procedure is DefWindowProcW: each
// window is subclassed at creation, so the toolkit's handling sits on top of the default one
// exactly as it does for native controls.
#include "Toolkit/classes.h"

#include <windows.h>
// After <windows.h>, which it builds on.
#include <commctrl.h>

namespace toolkit::detail {
namespace {

Result<> Register(const wchar_t* name) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name;
  if (!RegisterClassExW(&windowClass)) return FailWithLastError("RegisterClassExW");
  return {};
}

Result<> RegisterAll() {
  INITCOMMONCONTROLSEX controls{sizeof controls,
                                ICC_STANDARD_CLASSES | ICC_LINK_CLASS | ICC_WIN95_CLASSES};
  if (!InitCommonControlsEx(&controls)) return FailWithLastError("InitCommonControlsEx");
  for (const wchar_t* name : {kMainWindowClass, kDialogClass, kCompositeClass}) {
    if (auto registered = Register(name); !registered) return registered;
  }
  return {};
}

}  // namespace

Result<> RegisterToolkitClasses() {
  static const Result<> outcome = RegisterAll();
  return outcome;
}

}  // namespace toolkit::detail

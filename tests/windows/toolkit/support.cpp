// Test helpers: hosts, native reads and the class-procedure spy.
#include "support.h"

namespace toolkit_test {
namespace {

// The spy currently counting, and the real procedure of each spied class. The real procedure
// outlives the spy, since windows made under the spy keep calling through Proc.
NativeSpy* activeSpy = nullptr;
std::map<std::wstring, WNDPROC>& RealProcs() {
  static std::map<std::wstring, WNDPROC> procs;
  return procs;
}

}  // namespace

std::unique_ptr<toolkit::MainWindow> HiddenHost(toolkit::Size size) {
  return Must(toolkit::NewMainWindow({.title = "host", .size = size, .visible = false}));
}

std::wstring TipText(const toolkit::ToolTip& toolTip, const toolkit::Widget& tool) {
  std::wstring text(1024, L'\0');
  TOOLINFOW info{};
  info.cbSize = sizeof info;
  info.hwnd = tool.Handle();
  info.uId = reinterpret_cast<UINT_PTR>(tool.Handle());
  info.lpszText = text.data();
  toolTip.Send(TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&info));
  text.resize(wcslen(text.c_str()));
  return text;
}

toolkit::Rect RectIn(HWND window, HWND ancestor) {
  RECT rect{};
  GetWindowRect(window, &rect);
  MapWindowPoints(HWND_DESKTOP, ancestor, reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

NativeSpy::NativeSpy(const wchar_t* className, HWND anyParent) {
  // A window of the class is the handle through which its class procedure is reached.
  classWindow_ = CreateWindowExW(0, className, L"", WS_CHILD, 0, 0, 0, 0, anyParent, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
  EXPECT_NE(classWindow_, nullptr) << "no window of the spied class";
  const auto real = reinterpret_cast<WNDPROC>(
      SetClassLongPtrW(classWindow_, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NativeSpy::Proc)));
  RealProcs()[className] = real;
  activeSpy = this;
}

NativeSpy::~NativeSpy() {
  activeSpy = nullptr;
  const WNDPROC real = RealProcs()[ClassOf(classWindow_)];
  SetClassLongPtrW(classWindow_, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(real));
  DestroyWindow(classWindow_);
}

int NativeSpy::Count(UINT message) const {
  const auto found = counts_.find(message);
  return found == counts_.end() ? 0 : found->second;
}

LRESULT CALLBACK NativeSpy::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC real = RealProcs()[ClassOf(window)];
  if (NativeSpy* spy = activeSpy) {
    ++spy->counts_[message];
    if (message == WM_SETTEXT && spy->refuseSetText_) return FALSE;
    if (spy->swallowed_[message]) return 0;
  }
  return CallWindowProcW(real, window, message, wParam, lParam);
}

}  // namespace toolkit_test

// Entry of velmora.exe: for now a single top-level window titled "Velmora" with a line of text
// in the system message font; closing it ends the message loop and the process with status 0.
// The real main window with its controls replaces this.
#include <windows.h>

#include <memory>
#include <type_traits>

// Binds the system functions of the binding table before main runs, so a
// missing DLL or export ends the process before any window exists.
#include "Winapi/bindings.h"

namespace {

constexpr wchar_t kWindowClass[] = L"VelmoraMainWindow";
constexpr wchar_t kTitle[] = L"Velmora";
// The outer size of the main window, frame and caption included.
constexpr int kWidth = 382;
constexpr int kHeight = 403;

struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// The message font has CJK coverage (through font linking under Wine); the default GUI font
// that controls start with does not.
Font CreateMessageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
  return Font(CreateFontIndirectW(&metrics.lfMessageFont));
}

// Lives for the whole message loop, so the controls never hold a deleted font.
Font g_messageFont;

void OnCreate(HWND window) {
  HWND label = CreateWindowExW(0, L"STATIC", L"Velmora — 正则表达式测试工具",
                               WS_CHILD | WS_VISIBLE | SS_LEFT, 16, 16, 330, 24, window, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (label && g_messageFont) {
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(g_messageFont.get()), TRUE);
  }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

bool RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour index plus one is the documented way to name a system brush here.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  return RegisterClassExW(&windowClass) != 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  if (!RegisterWindowClass(instance)) return 1;
  g_messageFont = CreateMessageFont();

  // Caption, system menu (close box) and minimise box; the frame is fixed.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  HWND window = CreateWindowExW(0, kWindowClass, kTitle, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                kWidth, kHeight, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, showCommand);
  UpdateWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

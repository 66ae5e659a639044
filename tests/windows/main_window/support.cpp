// The main window tests' helpers.
#include "support.h"

#include <sstream>

namespace main_window_test {

// Supports the window tests with a bounded message loop, captured output and window look-ups.
// RunSteps pumps this thread's messages so that the timer behind the steps can fire, and gives up
// after 60000 ms. The other helpers need no loop and return their results as plain values.
void RunSteps(std::vector<Steps::Step> steps) {
  Steps script(std::move(steps));
  const ULONGLONG deadline = GetTickCount64() + 60000;
  MSG message{};
  while (!script.Done() && GetTickCount64() < deadline) {
    // GetMessage would wait forever if a faulty step stopped the timer.
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT) == WAIT_FAILED) break;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  EXPECT_TRUE(script.Done()) << "the steps did not finish within a minute";
}

std::vector<std::string> TraceOf(const std::function<void()>& body) {
  testing::internal::CaptureStdout();
  body();
  std::istringstream output(testing::internal::GetCapturedStdout());
  std::vector<std::string> lines;
  for (std::string line; std::getline(output, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> StartUpLines() {
  // The second line is the creation result: "<nil>" on success, the error text when a window could
  // not be made.
  return {"Create MainWindow", "<nil>",      "Set Location", "Set ToolTip",
          "Set Icon",          "Set Center", "Set Style",    "Change System Menus",
          "Set NewWindowProc", "Set Events"};
}

std::vector<HWND> ThreadWindows(const wchar_t* className) {
  struct Search {
    const wchar_t* className;
    std::vector<HWND> found;
  } search{className, {}};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (windows_test::ClassOf(window) == s->className) s->found.push_back(window);
        // TRUE keeps the enumeration going; FALSE would stop it at this window.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

RECT RectIn(HWND window, HWND ancestor) {
  RECT rect{};
  GetWindowRect(window, &rect);
  // A RECT is laid out as two points, so a count of 2 converts both corners in one call.
  MapWindowPoints(HWND_DESKTOP, ancestor, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace main_window_test

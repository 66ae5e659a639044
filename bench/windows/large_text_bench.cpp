// How long the main window keeps its user waiting on a text of several megabytes: putting the
// text into the content box (the length label follows), typing one more character, and each
// click of the verify button until its verdict box is on the screen. The program's own start-up
// and handlers run in this process; a hook notes when the verdict box is activated and closes it.
//
//   large_text_bench.exe [megabytes]     (default 10)
//
// Prints one line per measurement on standard output.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>

#include "Src/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point verdictShown;
std::wstring verdictTitle;

// Notes the moment a message box is activated, and closes it as its OK button would.
LRESULT CALLBACK WatchBoxes(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    const auto box = reinterpret_cast<HWND>(wParam);
    wchar_t className[16] = {};
    GetClassNameW(box, className, 16);
    if (std::wcscmp(className, L"#32770") == 0) {
      verdictShown = Clock::now();
      wchar_t title[64] = {};
      GetWindowTextW(box, title, 64);
      verdictTitle = title;
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

double MillisecondsSince(Clock::time_point start, Clock::time_point end = Clock::now()) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// Lines of English words, `bytes` long, ending in a line that names a lazy cat.
std::string LargeText(size_t bytes) {
  const std::string line = "the quick brown fox jumps over the lazy dog 0123456789\r\n";
  std::string text;
  text.reserve(bytes + line.size());
  while (text.size() + line.size() < bytes) text += line;
  text += "and last of all a lazy cat";
  return text;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  const long megabytes = *commandLine ? std::wcstol(commandLine, nullptr, 10) : 10;
  const std::string text = LargeText(static_cast<size_t>(megabytes > 0 ? megabytes : 10) << 20);

  velmora::startUp();
  const HHOOK hook = SetWindowsHookExW(WH_CBT, &WatchBoxes, nullptr, GetCurrentThreadId());

  auto start = Clock::now();
  (void)velmora::txtContent->SetText(text);
  std::printf("content box filled with %zu bytes: %.0f ms (label %s)\n", text.size(),
              MillisecondsSince(start), velmora::lblLength->Text().c_str());

  start = Clock::now();
  const int end = GetWindowTextLengthW(velmora::txtContent->Handle());
  SendMessageW(velmora::txtContent->Handle(), EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageW(velmora::txtContent->Handle(), WM_CHAR, L'!', 0);
  std::printf("one more character typed: %.0f ms (label %s)\n", MillisecondsSince(start),
              velmora::lblLength->Text().c_str());

  const char* patterns[] = {"lazy\\s+cat!$", "Zarathustra", "(?m)^and\\x20last", "\\p{Han}"};
  for (const char* pattern : patterns) {
    (void)velmora::txtPattern->SetText(pattern);
    start = Clock::now();
    SendMessageW(velmora::btnCheck->Handle(), BM_CLICK, 0, 0);
    std::printf("verify %-16s -> %s: %.0f ms to the verdict box\n", pattern,
                toolkit::ToUtf8(verdictTitle).c_str(), MillisecondsSince(start, verdictShown));
    std::fflush(stdout);
  }

  UnhookWindowsHookEx(hook);
  DestroyWindow(velmora::mainWindow->Handle());
  return 0;
}

// Helpers for the main window's in-process tests: steps run from a timer inside whatever
// message loop is running on this thread, the captured trace lines, and the windows of this
// thread.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "../native.h"

namespace main_window_test {

// Steps run one per timer tick on this thread, in any message loop that runs here (the
// program's, a message box's or the About dialog's). The system makes timer messages only when
// nothing else is waiting, so what a step posts is handled before the next step runs.
class Steps {
 public:
  using Step = std::function<void()>;
  explicit Steps(std::vector<Step> steps);
  ~Steps();
  Steps(const Steps&) = delete;
  Steps& operator=(const Steps&) = delete;

  bool Done() const { return next_ >= steps_.size(); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);

  std::vector<Step> steps_;
  size_t next_ = 0;
  UINT_PTR timer_ = 0;
};

// Runs `steps` from a message loop of the test's own until the last has run; fails the test
// when that takes longer than a minute.
void RunSteps(std::vector<Steps::Step> steps);

// Standard output while `body` runs, line by line.
std::vector<std::string> TraceOf(const std::function<void()>& body);

// The lines that start-up prints from the window's creation to the length counter.
std::vector<std::string> StartUpLines();

// The top-level windows of this thread with the window class `className`.
std::vector<HWND> ThreadWindows(const wchar_t* className);

// The window's rectangle in the client coordinates of `ancestor`.
RECT RectIn(HWND window, HWND ancestor);

}  // namespace main_window_test

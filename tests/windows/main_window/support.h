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
#include "../timer_steps.h"

namespace main_window_test {

using Steps = windows_test::TimerSteps;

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

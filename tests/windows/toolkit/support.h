// Helpers shared by the toolkit's Windows tests: a hidden host window to put widgets on, raw
// reads of native windows, and a spy that sits under the native procedure of a window class.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "../native.h"
#include "Toolkit/toolkit.h"

namespace toolkit_test {

// A main window that is never shown: with no window manager, Wine waits two seconds when a
// window that was shown is destroyed.
std::unique_ptr<toolkit::MainWindow> HiddenHost(toolkit::Size size = {400, 300});

using windows_test::ClassOf;
using windows_test::ExStyleOf;
using windows_test::StyleOf;
using windows_test::TextOf;

// The text of `tool`'s tip as the tooltip reports it (TTM_GETTEXTW).
std::wstring TipText(const toolkit::ToolTip& toolTip, const toolkit::Widget& tool);
// The window's rectangle in the client coordinates of `ancestor`.
toolkit::Rect RectIn(HWND window, HWND ancestor);

// Unwraps a toolkit result in a test, failing the test with the error's text.
template <class T>
T Must(toolkit::Result<T> result) {
  if (!result) ADD_FAILURE() << "toolkit error: " << result.error().Text();
  return std::move(*result);
}

// While it lives, every new window of `className` gets a counting procedure as its native
// window procedure, beneath any subclassing: it counts each message, can refuse WM_SETTEXT or
// swallow chosen messages, and passes the rest on to the class's real procedure. Windows made
// meanwhile keep working after the spy has gone; they are only no longer counted.
class NativeSpy {
 public:
  NativeSpy(const wchar_t* className, HWND anyParent);
  ~NativeSpy();
  NativeSpy(const NativeSpy&) = delete;
  NativeSpy& operator=(const NativeSpy&) = delete;

  int Count(UINT message) const;
  void Clear() { counts_.clear(); }
  // WM_SETTEXT answers FALSE without reaching the real procedure.
  void RefuseSetText(bool refuse) { refuseSetText_ = refuse; }
  // `message` is counted but not passed on; it answers 0.
  void Swallow(UINT message) { swallowed_[message] = true; }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND classWindow_ = nullptr;
  std::map<UINT, int> counts_;
  std::map<UINT, bool> swallowed_;
  bool refuseSetText_ = false;
};

}  // namespace toolkit_test

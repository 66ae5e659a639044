// A failing window creation on demand: while a RefuseCreation lives, the creation of any window
// of one class on this thread fails (a CBT hook refuses it), and every activation of a window is
// counted. The toolkit then reports the failed CreateWindowExW as it would a real one.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "native.h"

namespace windows_test {

class RefuseCreation {
 public:
  explicit RefuseCreation(std::wstring className) : className_(std::move(className)) {
    current = this;
    hook_ = SetWindowsHookExW(WH_CBT, &RefuseCreation::Proc, nullptr, GetCurrentThreadId());
    EXPECT_NE(hook_, nullptr);
  }
  ~RefuseCreation() {
    UnhookWindowsHookEx(hook_);
    current = nullptr;
  }
  RefuseCreation(const RefuseCreation&) = delete;
  RefuseCreation& operator=(const RefuseCreation&) = delete;

  int refused = 0;
  int activations = 0;

 private:
  static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
    RefuseCreation* self = current;
    if (code == HCBT_CREATEWND &&
        _wcsicmp(ClassOf(reinterpret_cast<HWND>(wParam)).c_str(), self->className_.c_str()) == 0) {
      ++self->refused;
      return 1;
    }
    if (code == HCBT_ACTIVATE) ++self->activations;
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static inline RefuseCreation* current = nullptr;
  std::wstring className_;
  HHOOK hook_ = nullptr;
};

}  // namespace windows_test

// A hundred openings and closings: none leaves a GDI object of the toolkit's behind (its live
// count stands in for GetGuiResources, a stub under Wine), the picture's brush is deleted, and
// GDI+ is shut down each time. Every tenth dialog is shown and closed by a key from its modal
// run; the others are closed by a key press during their construction, so that their run ends
// at once without showing them: without a window manager, Wine waits two seconds for each
// shown window that goes away, and a hundred shown dialogs would take minutes.
#include <gtest/gtest.h>
#include <windows.h>

#include "support.h"

namespace {

// While it lives, the first style change of a toolkit dialog (the About dialog's restyling,
// after its key handler is attached) is answered with a key press to that dialog.
class KeyPressDuringConstruction {
 public:
  KeyPressDuringConstruction() {
    current = this;
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &Proc, nullptr, GetCurrentThreadId());
    EXPECT_NE(hook_, nullptr);
  }
  ~KeyPressDuringConstruction() {
    UnhookWindowsHookEx(hook_);
    current = nullptr;
  }
  KeyPressDuringConstruction(const KeyPressDuringConstruction&) = delete;
  KeyPressDuringConstruction& operator=(const KeyPressDuringConstruction&) = delete;

  bool pressed = false;
  int shown = 0;  // WM_SHOWWINDOW messages that made a dialog visible

 private:
  static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    KeyPressDuringConstruction* self = current;
    if (code == HC_ACTION && self &&
        windows_test::ClassOf(call->hwnd) == L"VelmoraToolkitDialog") {
      if (call->message == WM_STYLECHANGED && call->wParam == static_cast<WPARAM>(GWL_STYLE) &&
          !self->pressed) {
        self->pressed = true;
        SendMessageW(call->hwnd, WM_KEYDOWN, 'A', 0);
      }
      if (call->message == WM_SHOWWINDOW && call->wParam) ++self->shown;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static inline KeyPressDuringConstruction* current = nullptr;
  HHOOK hook_ = nullptr;
};

TEST(AboutLeakTest, HundredOpeningsLeaveNoGdiObjectBehind) {
  about_test::ShellRecorder shell;
  auto owner = about_test::HiddenOwner();
  ASSERT_TRUE(owner);
  // The owner has made the process's message font; everything else is the openings'.
  const int baseline = toolkit::LiveGdiObjectCount();
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> lines;
    bool leftOpen = true;
    if (round % 10 != 0) {
      KeyPressDuringConstruction key;
      lines = about_test::OpenAbout(owner.get(), {}, &leftOpen);
      ASSERT_TRUE(key.pressed);
      ASSERT_EQ(key.shown, 0) << "a dialog closed before its run is never shown";
    } else {
      HBRUSH picture = nullptr;
      int liveWhileOpen = 0;
      lines = about_test::OpenAbout(owner.get(),
                                    {[&](HWND d) {
                                      const toolkit::Window* client =
                                          toolkit::Window::FromHandle(about_test::ClientOf(d));
                                      if (client && client->Background()) {
                                        picture = client->Background()->Handle();
                                      }
                                      liveWhileOpen = toolkit::LiveGdiObjectCount();
                                      PostMessageW(d, WM_KEYDOWN, 'A', 0);
                                    }},
                                    &leftOpen);
      ASSERT_NE(picture, nullptr) << "the client area had the picture's brush";
      EXPECT_GT(liveWhileOpen, baseline);
      EXPECT_EQ(GetObjectType(picture), 0u) << "the picture's brush was deleted";
    }
    ASSERT_EQ(lines, about_test::SevenLines());
    ASSERT_FALSE(leftOpen);
    ASSERT_EQ(toolkit::LiveGdiObjectCount(), baseline);
    ASSERT_EQ(toolkit::LiveGdiplusSessions(), 0);
  }
  EXPECT_TRUE(shell.Calls().empty());
}

}  // namespace

// Helpers for the About dialog's tests: a script of steps run inside the dialog's modal loop
// from a timer, a recorder in the binding table's shell entry, the captured trace lines, the
// dialog's native children and the pixels it shows.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../native.h"
#include "../timer_steps.h"
#include "Control/frm_about.h"
#include "Toolkit/toolkit.h"
#include "Winapi/bindings.h"

namespace about_test {

// The arguments that the main window passes.
inline constexpr char kProductName[] = "Velmora  Zirk版";
inline constexpr char kPublishDate[] = "2015-08-24  21:08";
inline constexpr char kVersion[] = "V1.1.0.2";

// The seven construction lines of an opening, in order.
std::vector<std::string> SevenLines();

// Steps run one per timer tick (windows_test::TimerSteps) while a message loop runs here, each
// with the current About dialog's window. After the last step, one more tick checks that the
// dialog has closed; if it has not, the script records that and closes it (WM_CLOSE), so that a
// faulty dialog cannot hang the test.
class Script {
 public:
  using Step = std::function<void(HWND dialog)>;
  explicit Script(std::vector<Step> steps);

  // The dialog was still open after the last step.
  bool LeftOpen() const { return leftOpen_; }

 private:
  std::vector<windows_test::TimerSteps::Step> WithClosingCheck(std::vector<Step> steps);

  bool leftOpen_ = false;
  windows_test::TimerSteps timer_;
};

// One call of the shell as the binding table's entry saw it.
struct ShellCall {
  HWND owner = nullptr;
  std::wstring verb, file, parameters, directory;
  int show = 0;
};

// Puts a recorder into the binding table's ShellExecuteW entry while it lives: nothing is
// opened, every call is kept.
class ShellRecorder {
 public:
  ShellRecorder();
  ~ShellRecorder();
  ShellRecorder(const ShellRecorder&) = delete;
  ShellRecorder& operator=(const ShellRecorder&) = delete;

  const std::vector<ShellCall>& Calls() const { return calls_; }

 private:
  static HINSTANCE WINAPI Record(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);

  decltype(winapi::Shell32::ShellExecuteW) real_;
  std::vector<ShellCall> calls_;
};

// The update page that the tests pass in, unlike any built-in address.
inline constexpr char kUpdateUrl[] = "https://updates.example/velmora?from=about";

// Runs NewFrmAbout over `owner` with the main window's texts and kUpdateUrl, and `steps` inside
// its run; returns the lines it printed. Standard output is captured meanwhile, test failures
// included: steps gather what they see, and the test checks it afterwards.
std::vector<std::string> OpenAbout(toolkit::Form* owner, std::vector<Script::Step> steps,
                                   bool* leftOpen = nullptr);

// A hidden main window at fixed screen bounds, as the owner.
std::unique_ptr<toolkit::MainWindow> HiddenOwner();

// A native child window of the dialog's client area.
struct Child {
  HWND handle = nullptr;
  std::wstring className;
  std::wstring text;
  toolkit::Rect bounds;  // in the client area's coordinates
};

// The dialog's client area (the toolkit's composite that covers it).
HWND ClientOf(HWND dialog);
// The client area's children in creation order.
std::vector<Child> ChildrenOf(HWND dialog);
// The child showing `text`; fails the test when there is none.
Child ChildWithText(HWND dialog, const std::wstring& text);

// The window's client area as shown, 0x00RRGGBB per pixel, row by row from the top.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<DWORD> rgb;
  DWORD At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};
Pixels Capture(HWND window);
// The picture "IMGBACK" of this binary's resources, in the same form.
Pixels Picture();

// Checks what the dialog showed (`shown`, with its client area's `children`): every pixel
// outside the labels and links is `background`'s, and each label and link draws its text
// straight onto it, with no box: most of the pixels in its bounds are still the background's,
// and some are not.
void ExpectTextsOnBackground(const Pixels& shown, const std::vector<Child>& children,
                             const std::function<DWORD(int x, int y)>& background);

// A real mouse press and release at a point of the screen (SendInput), which the system
// delivers to the window it finds there, as it would for a user's click.
void ClickAt(POINT screen, toolkit::MouseButton button);
// The centre of `child` on the screen.
POINT ScreenCentre(HWND child);

}  // namespace about_test

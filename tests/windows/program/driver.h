// Drives velmora.exe from outside: starts it with its output in a file, finds its windows,
// reads and sets their texts and states through messages that cross the process boundary,
// clicks buttons without waiting for the modal boxes their handlers show, answers those boxes,
// and reads the clipboard. Every wait is on a condition with a generous deadline, and the
// program is ended on every path that leaves it running, so a failing test never leaves a
// velmora.exe behind for the harness to wait on.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "../native.h"

namespace program_test {

// How long any one wait may take: a bound for a hung program, not a guess at how long a step
// takes under Wine.
inline constexpr DWORD kDeadlineMs = 60000;

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view text);

// `relative` ('/' or '\' separated) taken from the directory of this test binary.
std::wstring BesideTestBinary(std::string_view relative);

// Texts are UTF-8 on this side and UTF-16 in the messages.

// Sends a message and returns its result; a program that does not answer within the deadline
// fails the test (and gets 0) instead of hanging it.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// The same through SendMessageCallback, the reply waited for: Wine answers a plain
// cross-process send of WM_GETICON with 0 whatever the window holds, and carries the real
// answer only this way.
LRESULT SendWithCallback(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// WM_GETTEXT and WM_SETTEXT, which the system carries across processes with their text.
std::string TextOf(HWND window);
void SetText(HWND window, std::string_view text);
bool Checked(HWND checkBox);
// Types `characters` into `window` one WM_CHAR per UTF-16 unit, as the keyboard would after
// translation ('\r' is the Enter key, '\b' the backspace key).
void Type(HWND window, std::string_view characters);
// EM_REPLACESEL with `text`, as an input method's result string goes into an edit control.
void ReplaceSelection(HWND window, std::string_view text);

// Waits until `done()` holds, for at most kDeadlineMs, handling this thread's messages
// meanwhile (a clipboard owner of ours may be sent some). True when it held in time.
bool WaitUntil(const std::function<bool()>& done, HANDLE process = nullptr);

// One run of a program: started with standard output and error in a temporary file, until it
// has shown its main window and printed its last start-up line; ended when this goes.
class Program {
 public:
  // The start-up line after which the program runs its message loop.
  static constexpr std::string_view kLastStartUpLine = "Run MainWindow";

  // Starts `path`. Failures are reported to the running test; Window() is then null.
  explicit Program(const std::wstring& path);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The visible main window (class VelmoraToolkitMainWindow), or null.
  HWND Window() const { return window_; }
  HANDLE Process() const { return process_.get(); }
  DWORD Id() const { return id_; }

  // Everything the program has written so far, exactly as written.
  std::string Output() const;
  // The output split at its line breaks, each line without its CR LF.
  std::vector<std::string> Lines() const;

  // Closes the main window as its close box does (WM_CLOSE) and waits for the process to end.
  // The exit status, or nothing (with a failure) when it did not end in time; it is then
  // ended from here.
  std::optional<DWORD> Close();

 private:
  void End();

  windows_test::Handle process_;
  DWORD id_ = 0;
  HWND window_ = nullptr;
  std::wstring outputFile_;
};

// The main window's controls, each found by native class, text and group box. Null where a
// control is missing (and the test has been failed).
struct Controls {
  HWND optionsGroup = nullptr;
  HWND multiLine = nullptr;
  HWND singleLine = nullptr;
  HWND ignoreCase = nullptr;
  HWND patternGroup = nullptr;
  HWND pattern = nullptr;
  HWND copy = nullptr;
  HWND contentGroup = nullptr;
  HWND content = nullptr;
  HWND length = nullptr;
  HWND verify = nullptr;
  HWND clear = nullptr;

  bool Complete() const;
};
Controls FindControls(HWND main);

// The system icons that a message box shows.
enum class BoxIcon { None, Error, Warning, Information, Unknown };
std::ostream& operator<<(std::ostream& out, BoxIcon icon);

// What a message box showed.
struct MessageBoxSeen {
  std::string title;
  std::string text;
  int buttons = 0;  // visible push buttons
  BoxIcon icon = BoxIcon::None;
};

// Clicks `button` without waiting for its handler (a posted BM_CLICK: the handler runs a modal
// box in the program's thread), waits for the message box that appears over `main`, reads it,
// presses its OK button and waits until it has gone and `main` takes input again. Nothing (with
// a failure) when no box came or it did not go.
std::optional<MessageBoxSeen> ClickAndAnswer(HANDLE process, HWND main, HWND button);
// The same after `act` (which must not wait for the handler it sets off) instead of a click.
std::optional<MessageBoxSeen> ActAndAnswer(HANDLE process, HWND main,
                                           const std::function<void()>& act);

// The window that has the keyboard focus in `window`'s thread, or null.
HWND FocusIn(HWND window);
// Posts a key press (and, with `up`, its release) to `window`, as the keyboard would deliver it
// to the focused window.
void PostKey(HWND window, WPARAM key, bool up = true);
// Presses Tab in the program until `control` has the focus: at most once around the window's
// tab stops. False (with a failure) when it never got it.
bool TabTo(HANDLE process, HWND main, HWND control);
// Returns once the program's thread has handled every message posted to it before this call,
// and what those set off: a marker posted to `edit` behind them, then a second one, is waited
// for. The edit is left as it was.
void Drain(HANDLE process, HWND edit);
// What the system makes of an F1 key press for the focused window (WM_KEYF1, not in the SDK's
// headers); its default handling sends that window WM_HELP, which goes up to its parent or
// owner. Posting it stands in for the key, which Wine without a window manager does not route.
inline constexpr UINT kKeyF1 = 0x004D;

// The About dialogs (the toolkit's dialog class) over `main`, visible or not.
std::vector<HWND> AboutDialogsOver(HWND main);
// The message boxes over `main`, visible or not.
std::vector<HWND> MessageBoxesOver(HWND main);

// The visible message box (class #32770) owned by `main`, or null.
HWND MessageBoxOver(HWND main);
// Closes whatever message box is open over `main` and waits until it has gone: a failed test
// may have left one.
void DismissMessageBoxes(HANDLE process, HWND main);

// Puts `text` on the clipboard as CF_UNICODETEXT, owned by a window of this process that is
// gone again when this returns.
void PutOnClipboard(std::string_view text);
// The clipboard's CF_UNICODETEXT, or nothing when it holds none.
std::optional<std::string> ClipboardText();

}  // namespace program_test

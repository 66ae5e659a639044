// The modal run of a dialog.
#include "Toolkit/dialog.h"

#include <climits>

#include "Toolkit/classes.h"
#include "Toolkit/placement.h"

namespace toolkit {

Result<> Dialog::Init(Form* owner, Size size) {
  owner_ = owner;
  HWND ownerWindow = owner ? owner->Handle() : nullptr;
  return InitForm(detail::kDialogClass,
                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN,
                  WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT, ownerWindow, size);
}

void Dialog::Close(int result) {
  result_ = result;
  closing_ = true;
  // Wakes the modal loop if it is waiting for a message.
  if (Handle()) PostMessageW(Handle(), WM_NULL, 0, 0);
}

// A frameless dialog has no caption to drag it back by, so it must not open off the screen.
void Dialog::CentreOnOwner() {
  if (!owner_ || !owner_->Handle() || !Handle()) return;
  const Rect owner = owner_->Bounds();
  const Rect self = Bounds();
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  Rect work{INT_MIN / 2, INT_MIN / 2, INT_MAX, INT_MAX};  // no monitor: centred, nothing more
  if (GetMonitorInfoW(MonitorFromWindow(owner_->Handle(), MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& area = monitor.rcWork;
    work = {area.left, area.top, area.right - area.left, area.bottom - area.top};
  }
  const Point corner = CentredInside(owner, {self.width, self.height}, work);
  SetWindowPos(Handle(), nullptr, corner.x, corner.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Dialog::HearKey(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  if (message.hwnd != Handle() && !IsChild(Handle(), message.hwnd)) return false;
  keyHeard_ = true;
  PublishKeyDown(static_cast<int>(message.wParam));
  return true;
}

int Dialog::Run() {
  HWND ownerWindow = owner_ ? owner_->Handle() : nullptr;
  // A dialog closed before its run is never shown.
  const bool shown = Handle() && !closing_;
  // EnableWindow answers whether the window was disabled before: a message box or another
  // dialog may have disabled the owner, and only that one may enable it again.
  bool ownerWasEnabled = false;
  if (shown) {
    CentreOnOwner();
    if (ownerWindow) ownerWasEnabled = !EnableWindow(ownerWindow, FALSE);
    ShowWindow(Handle(), SW_SHOW);
    FocusFirstControl();
  }
  MSG message{};
  while (!closing_ && Handle()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (got == -1) break;
    // Before the dialog manager, which keeps Tab, the arrows and Enter from the focused
    // control, and before the control, which would keep the key from the dialog.
    if (HearKey(message) && closing_) {
      keyHeard_ = false;
      break;
    }
    if (!TranslateDialogMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    keyHeard_ = false;
  }
  // The owner is enabled before the dialog goes, so that the system activates it rather than
  // some other application's window.
  if (shown && ownerWindow && ownerWasEnabled) {
    EnableWindow(ownerWindow, TRUE);
    SetActiveWindow(ownerWindow);
  }
  DestroyNow();
  return result_;
}

LRESULT Dialog::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      Close(IDCANCEL);
      return 0;
    case WM_COMMAND:
      if (lParam == 0 && LOWORD(wParam) == IDCANCEL) {
        Close(IDCANCEL);
        return 0;
      }
      // The dialog manager turns Enter into IDOK before the focused control sees it. With no
      // OK button to press, it stays what the user did: a key press, which the modal loop has
      // told the handlers of already, unless it came from elsewhere.
      if (lParam == 0 && LOWORD(wParam) == IDOK && GetDlgItem(window, IDOK) == nullptr) {
        if (!keyHeard_) PublishKeyDown(VK_RETURN);
        return 0;
      }
      break;
    case WM_KEYDOWN:
      if (keyHeard_) return CallNative(window, message, wParam, lParam);
      break;
    case WM_DESTROY:
      closing_ = true;
      break;
  }
  return Form::WndProc(window, message, wParam, lParam);
}

}  // namespace toolkit

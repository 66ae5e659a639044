// The modal run of a dialog.
#include "Toolkit/dialog.h"

#include "Toolkit/classes.h"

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

void Dialog::CentreOnOwner() {
  if (!owner_ || !owner_->Handle() || !Handle()) return;
  const Rect owner = owner_->Bounds();
  const Rect self = Bounds();
  SetWindowPos(Handle(), nullptr, owner.x + (owner.width - self.width) / 2,
               owner.y + (owner.height - self.height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int Dialog::Run() {
  HWND ownerWindow = owner_ ? owner_->Handle() : nullptr;
  // A dialog closed before its run is never shown.
  const bool shown = Handle() && !closing_;
  if (shown) {
    CentreOnOwner();
    if (ownerWindow) EnableWindow(ownerWindow, FALSE);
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
    if (!TranslateDialogMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // The owner is enabled before the dialog goes, so that the system activates it rather than
  // some other application's window.
  if (shown && ownerWindow) {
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
      // The dialog manager turns Enter into IDOK before any key-down handler sees it. With no
      // OK button to press, it stays what the user did: a key press.
      if (lParam == 0 && LOWORD(wParam) == IDOK && GetDlgItem(window, IDOK) == nullptr) {
        PublishKeyDown(VK_RETURN);
        return 0;
      }
      break;
    case WM_DESTROY:
      closing_ = true;
      break;
  }
  return Form::WndProc(window, message, wParam, lParam);
}

}  // namespace toolkit

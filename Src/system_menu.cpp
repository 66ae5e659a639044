// The system-menu edit, the main window's replacement window procedure and the About opening.
#include "Src/system_menu.h"

#include "Control/endpoints.h"
#include "Control/frm_about.h"
#include "Src/failure.h"
#include "Src/main_window.h"
#include "Winapi/user32.h"

namespace velmora {

WNDPROC oldWndProc = nullptr;
bool aboutOpen = false;

void changeSystemMenus(HWND window) {
  // The standard system menu of an overlapped window reads Restore, Move, Size, Minimize,
  // Maximize, separator, Close; the positions below are counted in it.
  HMENU menu = winapi::GetSystemMenu(window, FALSE);
  (void)winapi::DeleteMenu(menu, 4, MF_BYPOSITION);  // Maximize
  (void)winapi::DeleteMenu(menu, 2, MF_BYPOSITION);  // Size
  (void)winapi::InsertMenu(menu, 3, MF_BYPOSITION | MF_DEFAULT, AboutCommand, "关于\tF1");
  (void)winapi::InsertMenu(menu, 3, MF_BYPOSITION | MF_SEPARATOR, AboutSeparator, "");
}

void setNewWindowProc(HWND window) {
  oldWndProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&mainNewWndProc)));
}

LRESULT CALLBACK mainNewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HELP || (message == WM_SYSCOMMAND && wParam == AboutCommand)) {
    // Nothing may be thrown through the system's dispatch: a failure ends the message loop
    // and reaches main's failure catcher from there.
    try {
      showAbout();
    } catch (...) {
      keepHandlerFailure();
    }
  }
  return CallWindowProcW(oldWndProc, window, message, wParam, lParam);
}

void showAbout() {
  if (aboutOpen) return;
  // A message box over the main window (a verdict, a copy) disables it and passes F1 on to it:
  // the About dialog would open over the box, and the main window would take clicks again
  // while the box is still open.
  if (mainWindow && !mainWindow->Enabled()) return;
  // Cleared on every way out, so that a failed opening does not block the next one.
  struct OpenFlag {
    OpenFlag() { aboutOpen = true; }
    ~OpenFlag() { aboutOpen = false; }
    OpenFlag(const OpenFlag&) = delete;
    OpenFlag& operator=(const OpenFlag&) = delete;
  } open;
  NewFrmAbout(mainWindow, AboutProductName, AboutPublishDate, AboutVersion, endpoints::kUpdateUrl);
}

}  // namespace velmora

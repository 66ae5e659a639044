// The way to the About dialog: an entry "关于\tF1" in the main window's system menu, and a
// replacement window procedure that opens the dialog on that entry and on F1 (WM_HELP), at most
// one at a time.
#pragma once

#include <windows.h>

namespace velmora {

// The About entry's menu identifier and the separator's inserted above it.
inline constexpr UINT AboutCommand = 1125;
inline constexpr UINT AboutSeparator = 1124;

// The fixed texts that the About dialog shows.
inline constexpr char AboutProductName[] = "Velmora  Zirk版";
inline constexpr char AboutPublishDate[] = "2015-08-24  21:08";
inline constexpr char AboutVersion[] = "V1.1.0.2";

// The window procedure that mainNewWndProc replaced; every message goes on to it.
extern WNDPROC oldWndProc;
// Set while the About dialog is shown.
extern bool aboutOpen;

// Edits the window's own copy of its system menu: Size and Maximize go, and the About entry
// comes between Minimize and Close with a separator on each side. Failed calls are passed over.
void changeSystemMenus(HWND window);

// Installs mainNewWndProc on `window` and keeps the procedure it replaces in oldWndProc.
void setNewWindowProc(HWND window);

// Opens the About dialog on WM_HELP and on the About entry (WM_SYSCOMMAND 1125), then passes
// every message, those two included, on to oldWndProc.
LRESULT CALLBACK mainNewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Shows the About dialog over the main window and returns once it has closed; returns at once
// when one is already open or when the main window is disabled by another modal window.
void showAbout();

}  // namespace velmora

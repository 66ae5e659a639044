// The About dialog: a modal, frameless dialog of 800 x 400 pixels, centred on its owner, whose
// whole surface is the background picture "IMGBACK". On it stand nine labels (product name,
// version, release date, the maker's studio, a line saying the software is free, four captions)
// and four links (the maker's web site, the update page, the maker's e-mail address and social-
// media page). A key press, or a mouse press on the background or a label, closes it; a press on
// a link opens the link's target through the shell and leaves it open.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "Toolkit/form.h"

namespace velmora {

// The record of one opening.
struct frmAbout {
  std::string ProductName;
  std::string PublishDate;
  std::string Version;
  std::string UpdateUrl;
  // The dialog built by this opening; once it has closed, a handle that is no window any more.
  HWND hwndForm = nullptr;
};

// The latest opening's record, overwritten by each opening and left in place after the dialog
// has closed. The link presses take the owner window of their shell call from it, which
// requires that at most one About dialog exists at a time (the caller's duty).
extern frmAbout currentAbout;

// Builds the About dialog owned by `owner`, runs it modally and returns when it has closed, or
// earlier when its construction fails: then "FrmAbout Window panic: " and the failure's text
// are printed, nothing is shown and everything made so far is released. Each construction step
// prints a trace line first (Trace), seven in all; each link press prints "OpenUrl: " and the
// target. Nothing that the opening makes outlives it, bar the drop-shadow class style, which
// stays with the toolkit's dialog class. Call on the GUI thread.
void NewFrmAbout(toolkit::Form* owner, std::string_view productName, std::string_view publishDate,
                 std::string_view version, std::string_view updateUrl);

// The replacement window procedure of the dialog's client area: the labels and links draw
// their texts straight onto the picture (WM_CTLCOLORSTATIC: a transparent background mode and
// a hollow brush); when it is destroyed, the links give back the shared message font first;
// every message goes on to the procedure it replaced, bar WM_CTLCOLORSTATIC.
LRESULT CALLBACK frmAboutNewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace velmora

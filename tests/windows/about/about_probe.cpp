// The About dialog as a program of its own: an owner window with the main window's title and
// size, and the dialog opened over it with the main window's texts. It returns once the dialog
// has closed. By default the owner stays hidden (the redirected-output test ends the program
// while the dialog is open); "--show-owner" shows it centred on the screen, for screenshots.
#include <windows.h>

#include <cwchar>

#include "Control/endpoints.h"
#include "Control/frm_about.h"
#include "Toolkit/toolkit.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  const bool showOwner = std::wcsstr(commandLine, L"--show-owner") != nullptr;
  auto owner = toolkit::NewMainWindow({.title = "Velmora", .size = {382, 403}, .visible = false});
  if (!owner) return 1;
  toolkit::MainWindow& window = **owner;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  (void)window.SetBounds({work.left + (work.right - work.left - 382) / 2,
                          work.top + (work.bottom - work.top - 403) / 2, 382, 403});
  if (showOwner) ShowWindow(window.Handle(), SW_SHOW);
  velmora::NewFrmAbout(&window, "Velmora  Zirk版", "2015-08-24  21:08", "V1.1.0.2",
                       velmora::endpoints::kUpdateUrl);
  return 0;
}

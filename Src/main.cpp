// Entry of velmora.exe: the main window's whole life, then exit status 0.
#include <windows.h>

// Binds the system functions of the binding table before main runs, so a missing DLL or export
// ends the process before any window exists.
#include "Src/main_window.h"
#include "Winapi/bindings.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  velmora::main();
  return 0;
}

// A small GUI-subsystem program, built like velmora.exe, for the start-up binding tests: it
// includes the bindings, so they run before main, and main only reports that it was reached.
// The test builds it three times: as it is, with an export that user32.dll lacks, and with a
// DLL that does not exist.
#include <string_view>

#include "Winapi/user32.h"

int main() {
  constexpr std::string_view kMarker = "main reached\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), kMarker.data(), kMarker.size(), &written, nullptr);
  // Touches the table, so that this program binds through the same path as the real one.
  return winapi::Table().user32.LoadBitmapW != nullptr ? 0 : 3;
}

// For the black-box tests of the About dialog's links: velmora.exe whose shell calls are written
// to standard output ("Shell: " and the file it was asked to open) instead of being made, so
// that a test that presses a link never opens a browser or a mail program. Linked beside the
// program's own entry; nothing else differs.
#include <windows.h>

#include <string>

// Before the object below: the binding table is filled by the time it is constructed.
#include "Control/trace.h"
#include "Winapi/bindings.h"
#include "Winapi/text.h"

namespace {

HINSTANCE WINAPI RecordShellExecute(HWND, LPCWSTR, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
  velmora::Trace("Shell: " + winapi::ToUtf8(file ? file : L""));
  // Above 32: success.
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

struct RecordShell {
  RecordShell() { winapi::Table().shell32.ShellExecuteW = &RecordShellExecute; }
} recordShell;

}  // namespace

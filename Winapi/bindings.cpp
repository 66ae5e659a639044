// The process-wide binding table and the start-up binding that fills it: shell32 first, then
// user32; a DLL or export that cannot be had ends the process with the system's error text.
#include "Winapi/bindings.h"

#include <iterator>
#include <string>
#include <string_view>

#include "Winapi/resolve.h"
#include "Winapi/text.h"

namespace winapi {
namespace {

// Constant-initialised, so the table exists (all null) before any dynamic initialiser, however
// the linker orders the translation units that bind through it.
constinit Bindings table;
constinit bool bound = false;

// The system's text for `code`, without its trailing line break.
std::string SystemMessage(DWORD code) {
  wchar_t buffer[512];
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                     buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
  std::wstring_view text(buffer, length);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.remove_suffix(1);
  }
  if (!text.empty()) return ToUtf8(text);
  std::string fallback("system error ");
  fallback.append(std::to_string(code));
  return fallback;
}

// Straight to the standard error handle with WriteFile: the C runtime's streams are not needed,
// and nothing is buffered that exiting could lose.
void WriteStandardError(std::string_view line) {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

[[noreturn]] void Fail(const detail::BindFailure& failure) {
  std::string line("fatal: start-up binding failed: ");
  line.append(failure.what).append(": ").append(SystemMessage(failure.code));
  line.append(" (system error ").append(std::to_string(failure.code)).append(")\n");
  WriteStandardError(line);
  ExitProcess(failure.code != 0 ? failure.code : 1);
}

}  // namespace

Bindings& Table() {
  return table;
}

void detail::BindAtStartup() {
  if (bound) return;
  bound = true;
  if (const Bound shell = BindShell32(table.shell32); !shell) Fail(shell.error());
  if (const Bound user = BindUser32(table.user32); !user) Fail(user.error());
}

}  // namespace winapi

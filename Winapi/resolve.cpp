// LoadLibraryW and GetProcAddress for the start-up binding, each failure turned into a value
// that carries the missing name and the system's error code.
#include "Winapi/resolve.h"

#include <string_view>
#include <utility>

namespace winapi::detail {

std::expected<HMODULE, BindFailure> LoadDll(const char* dll) {
  // The names are ASCII file names, so a byte-for-byte widening is their UTF-16 form.
  const std::string_view name(dll);
  const std::wstring wide(name.begin(), name.end());
  HMODULE module = LoadLibraryW(wide.c_str());
  if (module == nullptr) {
    const DWORD code = GetLastError();
    std::string what("cannot load ");
    what.append(name);
    return std::unexpected(BindFailure{std::move(what), code});
  }
  return module;
}

std::expected<void (*)(), BindFailure> FindExport(HMODULE module, const char* dll,
                                                  const char* name) {
  FARPROC address = GetProcAddress(module, name);
  if (address == nullptr) {
    const DWORD code = GetLastError();
    std::string what("cannot find ");
    what.append(name).append(" in ").append(dll);
    return std::unexpected(BindFailure{std::move(what), code});
  }
  // void (*)() is the one function pointer type that converts to and from any other without a
  // -Wcast-function-type warning; Resolve gives it the real prototype.
  return reinterpret_cast<void (*)()>(address);
}

}  // namespace winapi::detail

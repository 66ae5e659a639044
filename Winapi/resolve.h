// Loading a system DLL and resolving its exports by name into typed table entries, with the
// failure as a value naming what was missing. Internal to the bindings.
#pragma once

#include <expected>
#include <string>

#include "Winapi/bindings.h"

namespace winapi::detail {

// What could not be had ("cannot load shell32.dll", "cannot find LoadBitmapW in user32.dll")
// and GetLastError's code right after the failing call.
struct BindFailure {
  std::string what;
  DWORD code = 0;
};

using Bound = std::expected<void, BindFailure>;

// LoadLibraryW of `dll` (an ASCII file name).
std::expected<HMODULE, BindFailure> LoadDll(const char* dll);

// GetProcAddress of `name` in `module`, loaded from `dll`, as an untyped address.
std::expected<void (*)(), BindFailure> FindExport(HMODULE module, const char* dll,
                                                  const char* name);

// Resolves `name` into `entry`, whose type is the function's real prototype.
template <class Function>
Bound Resolve(HMODULE module, const char* dll, const char* name, Function& entry) {
  const auto address = FindExport(module, dll, name);
  if (!address) return std::unexpected(address.error());
  entry = reinterpret_cast<Function>(*address);
  return {};
}

// The per-DLL start-up steps, in the order they run (shell32.cpp, user32.cpp).
Bound BindShell32(Shell32& table);
Bound BindUser32(User32& table);

}  // namespace winapi::detail

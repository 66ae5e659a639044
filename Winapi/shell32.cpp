// Binding and wrapper for the one function taken from "shell32.dll": ShellExecuteW.
#include "Winapi/shell32.h"

#include <string>

#include "Winapi/resolve.h"
#include "Winapi/text.h"

// A test build names a DLL that does not exist here, to see start-up end with the system's
// error text; every other build loads the shell.
#ifndef VELMORA_SHELL32_DLL
#define VELMORA_SHELL32_DLL "shell32.dll"
#endif

namespace winapi {

detail::Bound detail::BindShell32(Shell32& table) {
  const auto module = LoadDll(VELMORA_SHELL32_DLL);
  if (!module) return std::unexpected(module.error());
  table.module = *module;
  return Resolve(*module, VELMORA_SHELL32_DLL, "ShellExecuteW", table.ShellExecuteW);
}

bool ShellExecute(HWND owner, std::string_view verb, std::string_view file,
                  std::string_view parameters, std::string_view directory, std::int32_t show) {
  // Named locals: each string lives until the call has returned.
  const std::wstring wideVerb = ToUtf16(verb);
  const std::wstring wideFile = ToUtf16(file);
  const std::wstring wideParameters = ToUtf16(parameters);
  const std::wstring wideDirectory = ToUtf16(directory);
  HINSTANCE result =
      Table().shell32.ShellExecuteW(owner, wideVerb.c_str(), wideFile.c_str(),
                                    wideParameters.c_str(), wideDirectory.c_str(), show);
  // The shell returns a pseudo-handle: an error code up to 32, anything above means success.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace winapi

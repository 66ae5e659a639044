// The system function that the program binds from "shell32.dll": ShellExecuteW, as a wrapper
// that takes UTF-8 texts. Binding happens at start-up (see bindings.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "Winapi/bindings.h"

namespace winapi {

// Opens `file` through the shell (ShellExecuteW). Each text is converted to a fresh
// zero-terminated UTF-16 string for the call; an empty verb is the shell's default verb, and an
// empty text is passed as an empty string, never as a null pointer. True when the value the
// shell returns is greater than 32. Texts must not contain a zero character.
bool ShellExecute(HWND owner, std::string_view verb, std::string_view file,
                  std::string_view parameters, std::string_view directory, std::int32_t show);

}  // namespace winapi

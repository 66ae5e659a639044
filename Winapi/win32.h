// <windows.h> and <shellapi.h> for the bindings, without the five A/W name macros that would
// rename the wrappers: after this header, winapi::LoadBitmap is winapi::LoadBitmap everywhere.
#pragma once

#include <windows.h>
// After <windows.h>, which leaves the shell's declarations out under WIN32_LEAN_AND_MEAN.
#include <shellapi.h>

// <windows.h> maps these names to their ...A or ...W functions with macros, which would turn a
// declaration of winapi::LoadBitmap into winapi::LoadBitmapW in one file and not in another.
// Both headers are include-guarded, so the macros stay gone for the rest of every translation
// unit that includes this one; code there names the system functions with their W suffix.
#undef ShellExecute
#undef InsertMenu
#undef GetClassLong
#undef SetClassLong
#undef LoadBitmap

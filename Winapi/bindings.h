// The binding table: the seven system functions that the program resolves by name from their
// DLLs once at start-up, with the module handle of each DLL. The wrappers in shell32.h and
// user32.h call through it; tests may point an entry at a recorder and put it back afterwards.
#pragma once

#include "Winapi/win32.h"

namespace winapi {

// Entry points typed with the real Win32 prototypes. The program is 64-bit: on x64 every
// argument and result travels pointer-sized in the native calling convention, so a handle, a
// UINT_PTR identifier and a 32-bit value each keep the type that the Win32 declaration gives
// them rather than being squeezed into one 32-bit word.
struct Shell32 {
  HMODULE module = nullptr;  // "shell32.dll", as LoadLibraryW returned it
  decltype(&::ShellExecuteW) ShellExecuteW = nullptr;
};

struct User32 {
  HMODULE module = nullptr;  // "user32.dll", as LoadLibraryW returned it
  decltype(&::GetSystemMenu) GetSystemMenu = nullptr;
  decltype(&::DeleteMenu) DeleteMenu = nullptr;
  decltype(&::InsertMenuW) InsertMenuW = nullptr;
  decltype(&::GetClassLongW) GetClassLongW = nullptr;
  decltype(&::SetClassLongW) SetClassLongW = nullptr;
  decltype(&::LoadBitmapW) LoadBitmapW = nullptr;
};

struct Bindings {
  Shell32 shell32;
  User32 user32;
};

// The process-wide table. Filled once by the start-up binding below and only read afterwards;
// the one exception is a test that swaps an entry for a recorder and restores it.
Bindings& Table();

namespace detail {

// When binding happens: before main, during the dynamic initialisation of static objects, and
// so before any window exists. Every translation unit that includes this header (each wrapper's
// own file and every caller) gets one StartupBinding object, constructed before any static
// object that the unit defines after the include; the first one to be constructed binds, the
// rest find the table bound and do nothing (initialisation is single-threaded). That also
// keeps the binding in every program that calls a wrapper: a static library member is linked
// only when referenced, and each including unit references BindAtStartup.
//
// Binding loads "shell32.dll" and resolves ShellExecuteW, then loads "user32.dll" and resolves
// GetSystemMenu, DeleteMenu, InsertMenuW, GetClassLongW, SetClassLongW and LoadBitmapW, in that
// order. A DLL or export that cannot be had ends the process at once: the system's error text
// naming the DLL or function goes to standard error, and the exit status is the system's error
// code (126 for a missing DLL, 127 for a missing export). There is no fallback and no retry.
void BindAtStartup();

struct StartupBinding {
  StartupBinding() { BindAtStartup(); }
};

}  // namespace detail

// Internal linkage on purpose: one object per including translation unit (see above).
[[maybe_unused]] static const detail::StartupBinding startupBinding;

}  // namespace winapi

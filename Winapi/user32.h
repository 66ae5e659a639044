// The six system functions that the program binds from "user32.dll" (system menu edits, class
// values, bitmap resources), as wrappers with the program's own types; texts are UTF-8.
// Binding happens at start-up (see bindings.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "Winapi/bindings.h"

namespace winapi {

// The window's system menu (GetSystemMenu); null when the system reports failure.
HMENU GetSystemMenu(HWND window, std::int32_t revert);

// Removes an item (DeleteMenu); true when the system's result is non-zero.
bool DeleteMenu(HMENU menu, std::uint32_t position, std::uint32_t flags);

// Inserts an item (InsertMenuW) with `text` converted to a fresh zero-terminated UTF-16 string;
// an empty text (a separator's) is passed as an empty string, never as a null pointer. True when
// the system's result is non-zero. The text must not contain a zero character.
bool InsertMenu(HMENU menu, std::uint32_t position, std::uint32_t flags, std::uint32_t id,
                std::string_view text);

// The 32-bit class value at `index` (GetClassLongW), as the system returns it.
std::uint32_t GetClassLong(HWND window, std::int32_t index);

// Writes a 32-bit class value (SetClassLongW) and returns the value in effect before the call,
// as the system returns it.
std::uint32_t SetClassLong(HWND window, std::int32_t index, std::uint32_t value);

// Loads the bitmap resource called `name` (always a name, never an integer identifier) from
// `instance` (LoadBitmapW); null when there is no such bitmap. The caller owns the bitmap.
HBITMAP LoadBitmap(HINSTANCE instance, std::string_view name);

}  // namespace winapi

// Bindings and wrappers for the six functions taken from "user32.dll": the system menu edits,
// the class values and bitmap resources.
#include "Winapi/user32.h"

#include <string>

#include "Winapi/resolve.h"
#include "Winapi/text.h"

// A test build names an export that user32.dll does not have here, to see start-up end with
// the system's error text; every other build resolves LoadBitmapW.
#ifndef VELMORA_USER32_LOADBITMAP_EXPORT
#define VELMORA_USER32_LOADBITMAP_EXPORT "LoadBitmapW"
#endif

namespace winapi {

namespace {
constexpr char kDll[] = "user32.dll";
}  // namespace

detail::Bound detail::BindUser32(User32& table) {
  const auto module = LoadDll(kDll);
  if (!module) return std::unexpected(module.error());
  table.module = *module;
  // In order; the first export that is missing ends the binding.
  Bound bound = Resolve(*module, kDll, "GetSystemMenu", table.GetSystemMenu);
  if (bound) bound = Resolve(*module, kDll, "DeleteMenu", table.DeleteMenu);
  if (bound) bound = Resolve(*module, kDll, "InsertMenuW", table.InsertMenuW);
  if (bound) bound = Resolve(*module, kDll, "GetClassLongW", table.GetClassLongW);
  if (bound) bound = Resolve(*module, kDll, "SetClassLongW", table.SetClassLongW);
  if (bound) bound = Resolve(*module, kDll, VELMORA_USER32_LOADBITMAP_EXPORT, table.LoadBitmapW);
  return bound;
}

HMENU GetSystemMenu(HWND window, std::int32_t revert) {
  return Table().user32.GetSystemMenu(window, revert);
}

bool DeleteMenu(HMENU menu, std::uint32_t position, std::uint32_t flags) {
  return Table().user32.DeleteMenu(menu, position, flags) != 0;
}

bool InsertMenu(HMENU menu, std::uint32_t position, std::uint32_t flags, std::uint32_t id,
                std::string_view text) {
  const std::wstring wideText = ToUtf16(text);
  return Table().user32.InsertMenuW(menu, position, flags, id, wideText.c_str()) != 0;
}

std::uint32_t GetClassLong(HWND window, std::int32_t index) {
  return Table().user32.GetClassLongW(window, index);
}

std::uint32_t SetClassLong(HWND window, std::int32_t index, std::uint32_t value) {
  // LONG is 32 bits on Windows; the conversion keeps the bit pattern.
  return Table().user32.SetClassLongW(window, index, static_cast<LONG>(value));
}

HBITMAP LoadBitmap(HINSTANCE instance, std::string_view name) {
  const std::wstring wideName = ToUtf16(name);
  return Table().user32.LoadBitmapW(instance, wideName.c_str());
}

}  // namespace winapi

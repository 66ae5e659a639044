// The clipboard as the copy button uses it: each call opens the clipboard, does one thing and
// closes it again.
#pragma once

#include <windows.h>

#include <string_view>

namespace velmora {

// Empties the clipboard on behalf of `owner`; true when it was opened and emptied.
bool emptyClipboard(HWND owner);

// Puts `text` on the clipboard as Unicode text (CF_UNICODETEXT: UTF-16 with a terminating
// zero); an empty text is stored as the empty string. False when the clipboard cannot be
// opened, the memory cannot be had or the system does not take the data; the clipboard then
// keeps whatever it had.
bool putUnicodeText(HWND owner, std::wstring_view text);

}  // namespace velmora

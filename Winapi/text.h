// Text conversion between the program's UTF-8 and the UTF-16 that the W functions take, with
// the system's converters; the bindings use it, and the toolkit takes it from here.
#pragma once

#include <string>
#include <string_view>

namespace winapi {

// A fresh UTF-16 copy of `text` (MultiByteToWideChar; an invalid sequence becomes U+FFFD).
// Its c_str() is a zero-terminated string and never null, also for an empty text. Texts longer
// than INT_MAX bytes, which the system call cannot take, give an empty string.
std::wstring ToUtf16(std::string_view text);

// The UTF-8 form of `text` (WideCharToMultiByte; an unpaired surrogate becomes U+FFFD).
std::string ToUtf8(std::wstring_view text);

}  // namespace winapi

// Conversions between the program's UTF-8 strings and the UTF-16 strings of Win32.
#pragma once

#include <string>
#include <string_view>

namespace toolkit {

// A fresh UTF-16 copy of `text`; an invalid sequence becomes U+FFFD. An empty text gives an
// empty string whose c_str() is a valid, empty zero-terminated string.
std::wstring ToUtf16(std::string_view text);

// The UTF-8 form of `text`; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::wstring_view text);

}  // namespace toolkit

// Conversions between the program's UTF-8 strings and the UTF-16 strings of Win32: the
// bindings' converters, under the toolkit's names.
#pragma once

#include "Winapi/text.h"

namespace toolkit {

using winapi::ToUtf16;
using winapi::ToUtf8;

}  // namespace toolkit

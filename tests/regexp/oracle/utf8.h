// The oracles' own UTF-8 decoder, written apart from the engine's so that it
// can judge it: strict UTF-8, and U+FFFD of width 1 for any byte that starts
// no valid sequence.
#pragma once

#include <cstddef>
#include <string_view>

#include "Regexp/unicode/utf8.h"

namespace regexp::oracle {

struct Char {
  Rune rune;  // -1 at the end of the text
  int width;  // 0 at the end of the text
};

// The character at byte `pos`. Strict UTF-8: no overlong forms, no
// surrogates, nothing past U+10FFFF, no cut-off sequence.
inline Char DecodeAt(std::string_view text, int pos) {
  const auto size = static_cast<int>(text.size());
  if (pos >= size) return {-1, 0};
  const auto byte = [&](int i) {
    return static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
  };
  const unsigned lead = byte(pos);
  if (lead < 0x80) return {static_cast<Rune>(lead), 1};
  int length = 0;
  Rune value = 0;
  Rune lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, lowest = 0x10000;
  } else {
    return {RuneError, 1};
  }
  if (pos + length > size) return {RuneError, 1};
  for (int i = 1; i < length; ++i) {
    const unsigned next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return {RuneError, 1};
    value = (value << 6) | static_cast<Rune>(next & 0x3F);
  }
  if (value < lowest || value > MaxRune || (value >= 0xD800 && value <= 0xDFFF)) {
    return {RuneError, 1};
  }
  return {value, length};
}

}  // namespace regexp::oracle

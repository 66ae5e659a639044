// UTF-8 decoding and encoding for the engine. A byte that starts no valid
// sequence (a stray continuation byte, an overlong form, an encoded surrogate,
// a value past U+10FFFF, a cut-off sequence) decodes as U+FFFD with width 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace regexp {

// A character: a Unicode code point, or -1 for "no character" (before the
// beginning or past the end of a text).
using Rune = std::int32_t;

inline constexpr Rune MaxRune = 0x10FFFF;
inline constexpr Rune RuneError = 0xFFFD;
inline constexpr Rune RuneSelf = 0x80;  // runes below this are single bytes
inline constexpr Rune NoRune = -1;

}  // namespace regexp

namespace regexp::utf8 {

struct Decoded {
  Rune rune;
  int width;  // bytes consumed; 0 only at the end of the text
};

// The character that starts at byte `pos` of `text`; {NoRune, 0} when pos >= size.
Decoded DecodeRune(const unsigned char* text, std::size_t size, std::size_t pos);
inline Decoded DecodeRune(std::string_view text, std::size_t pos) {
  return DecodeRune(reinterpret_cast<const unsigned char*>(text.data()), text.size(), pos);
}

// The character that ends at byte `end` of `text` (0 < end <= size), decoded
// backwards; {NoRune, 0} when end == 0.
Decoded DecodeLastRune(const unsigned char* text, std::size_t end);
inline Decoded DecodeLastRune(std::string_view text, std::size_t end) {
  return DecodeLastRune(reinterpret_cast<const unsigned char*>(text.data()), end);
}

// True when every byte of `text` belongs to a valid UTF-8 sequence.
bool Valid(std::string_view text);

// Appends the UTF-8 form of `r`; runes outside 0..MaxRune and surrogates
// append U+FFFD.
void AppendRune(std::string& out, Rune r);

// Number of bytes AppendRune writes for `r`.
int RuneLen(Rune r);

}  // namespace regexp::utf8

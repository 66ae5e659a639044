// The content box's UTF-16 text seen as the UTF-8 the check logic works on: its UTF-8 length
// for the length label, counted in place, and its UTF-8 form, made in one pass. Both treat a
// surrogate without its partner as U+FFFD, as the system's converter does.
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "Src/check.h"

namespace velmora {
namespace {

constexpr bool isHighSurrogate(std::uint16_t unit) {
  return (unit & 0xFC00) == 0xD800;
}

constexpr bool isLowSurrogate(std::uint16_t unit) {
  return (unit & 0xFC00) == 0xDC00;
}

// Every unit counts as the UTF-8 bytes of the character it would be on its own (a surrogate as
// U+FFFD, 3 bytes), a CR as nothing when `dropCr`; each high surrogate directly followed by a
// low one then gives back 2, so that the pair counts 4. Branch-free, so that the loops run over
// many units at once.
template <bool dropCr, class Unit>
std::size_t countUtf8(const Unit* units, std::size_t size) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const auto unit = static_cast<std::uint16_t>(units[i]);
    bytes += std::size_t{1} + (unit >= 0x80) + (unit >= 0x800) - (dropCr && unit == '\r');
  }
  std::size_t pairs = 0;
  for (std::size_t i = 1; i < size; ++i) {
    pairs += isHighSurrogate(static_cast<std::uint16_t>(units[i - 1])) &
             isLowSurrogate(static_cast<std::uint16_t>(units[i]));
  }
  return bytes - 2 * pairs;
}

// Writes the UTF-8 form of `units` at `out`, which has room for exactly countUtf8<false>.
// Runs of ASCII, the common case, go four units at a time.
template <class Unit>
void writeUtf8(const Unit* units, std::size_t size, char* out) {
  std::size_t i = 0;
  while (i < size) {
    while (i + 4 <= size &&
           ((static_cast<std::uint16_t>(units[i]) | static_cast<std::uint16_t>(units[i + 1]) |
             static_cast<std::uint16_t>(units[i + 2]) | static_cast<std::uint16_t>(units[i + 3])) <
            0x80)) {
      out[0] = static_cast<char>(units[i]);
      out[1] = static_cast<char>(units[i + 1]);
      out[2] = static_cast<char>(units[i + 2]);
      out[3] = static_cast<char>(units[i + 3]);
      out += 4;
      i += 4;
    }
    if (i == size) break;
    std::uint32_t c = static_cast<std::uint16_t>(units[i++]);
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
      continue;
    }
    if (c < 0x800) {
      *out++ = static_cast<char>(0xC0 | (c >> 6));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
      continue;
    }
    if (isHighSurrogate(static_cast<std::uint16_t>(c)) && i < size &&
        isLowSurrogate(static_cast<std::uint16_t>(units[i]))) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint16_t>(units[i++]) - 0xDC00u);
      *out++ = static_cast<char>(0xF0 | (c >> 18));
      *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
      continue;
    }
    if ((c & 0xF800) == 0xD800) c = 0xFFFD;  // a surrogate without its partner
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
}

template <class Unit>
std::string toUtf8(const Unit* units, std::size_t size) {
  std::string out(countUtf8<false>(units, size), '\0');
  writeUtf8(units, size, out.data());
  return out;
}

}  // namespace

std::size_t utf8LengthWithoutCr(std::u16string_view content) {
  return countUtf8<true>(content.data(), content.size());
}

std::string utf8FromUtf16(std::u16string_view text) {
  return toUtf8(text.data(), text.size());
}

#if WCHAR_MAX == 0xFFFF
std::size_t utf8LengthWithoutCr(std::wstring_view content) {
  return countUtf8<true>(content.data(), content.size());
}

std::string utf8FromUtf16(std::wstring_view text) {
  return toUtf8(text.data(), text.size());
}
#endif

}  // namespace velmora

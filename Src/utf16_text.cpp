// The content box's UTF-16 text seen as the UTF-8 the check logic works on: its UTF-8 length
// for the length label, counted in place, its UTF-8 form and its searched form, each written in
// one pass. All treat a surrogate without its partner as U+FFFD, as the system's converter does.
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

// Whether the four units from `units` are ASCII, none of them a CR when `dropCr`: a block that
// the conversion copies byte for byte.
template <bool dropCr, class Unit>
bool plainBlock(const Unit* units) {
  const auto u0 = static_cast<std::uint16_t>(units[0]);
  const auto u1 = static_cast<std::uint16_t>(units[1]);
  const auto u2 = static_cast<std::uint16_t>(units[2]);
  const auto u3 = static_cast<std::uint16_t>(units[3]);
  if ((u0 | u1 | u2 | u3) >= 0x80) return false;
  return !dropCr || ((u0 != '\r') & (u1 != '\r') & (u2 != '\r') & (u3 != '\r'));
}

// Writes the UTF-8 form of `units` at `out`, which has room for exactly countUtf8<dropCr>, with
// every CR left out when `dropCr`. Runs of ASCII, the common case, go four units at a time.
template <bool dropCr, class Unit>
void writeUtf8(const Unit* units, std::size_t size, char* out) {
  const auto at = [units](std::size_t i) { return static_cast<std::uint16_t>(units[i]); };
  std::size_t i = 0;
  while (i < size) {
    while (i + 4 <= size && plainBlock<dropCr>(units + i)) {
      out[0] = static_cast<char>(at(i));
      out[1] = static_cast<char>(at(i + 1));
      out[2] = static_cast<char>(at(i + 2));
      out[3] = static_cast<char>(at(i + 3));
      out += 4;
      i += 4;
    }
    if (i == size) break;
    std::uint32_t c = at(i++);
    if (c < 0x80) {
      if (!dropCr || c != '\r') *out++ = static_cast<char>(c);
      continue;
    }
    if (c < 0x800) {
      *out++ = static_cast<char>(0xC0 | (c >> 6));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
      continue;
    }
    if (isHighSurrogate(static_cast<std::uint16_t>(c)) && i < size && isLowSurrogate(at(i))) {
      c = 0x10000 + ((c - 0xD800) << 10) + (at(i++) - 0xDC00u);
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

// Counts first, so that the string is allocated once, at its exact size.
template <bool dropCr, class Unit>
std::string toUtf8(const Unit* units, std::size_t size) {
  std::string out(countUtf8<dropCr>(units, size), '\0');
  writeUtf8<dropCr>(units, size, out.data());
  return out;
}

// Narrows [begin, end) of `units` by every `unit` at either end.
template <class Unit>
void trimUnit(const Unit* units, std::size_t& begin, std::size_t& end, std::uint16_t unit) {
  while (begin < end && static_cast<std::uint16_t>(units[begin]) == unit) ++begin;
  while (end > begin && static_cast<std::uint16_t>(units[end - 1]) == unit) --end;
}

// The trims work on the UTF-16 units: a blank or an ideographic space is one unit in UTF-16 and
// one character in UTF-8, and a lone surrogate, which becomes U+FFFD, is neither. So trimming
// first and converting the rest gives what the conversion followed by getNormalContent gives,
// without the whole text's UTF-8 form as a step between.
template <class Unit>
std::string normalContent(const Unit* units, std::size_t size) {
  std::size_t begin = 0;
  std::size_t end = size;
  trimUnit(units, begin, end, u' ');
  trimUnit(units, begin, end, u'\u3000');
  return toUtf8<true>(units + begin, end - begin);
}

}  // namespace

std::size_t utf8LengthWithoutCr(std::u16string_view content) {
  return countUtf8<true>(content.data(), content.size());
}

std::string utf8FromUtf16(std::u16string_view text) {
  return toUtf8<false>(text.data(), text.size());
}

std::string getNormalContent(std::u16string_view content) {
  return normalContent(content.data(), content.size());
}

#if WCHAR_MAX == 0xFFFF
std::size_t utf8LengthWithoutCr(std::wstring_view content) {
  return countUtf8<true>(content.data(), content.size());
}

std::string utf8FromUtf16(std::wstring_view text) {
  return toUtf8<false>(text.data(), text.size());
}

std::string getNormalContent(std::wstring_view content) {
  return normalContent(content.data(), content.size());
}
#endif

}  // namespace velmora

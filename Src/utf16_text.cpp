// The content box's UTF-16 text seen as the UTF-8 the check logic works on: its UTF-8 length
// for the length label, counted in place, its UTF-8 form and its searched form, each written in
// one pass. All treat a surrogate without its partner as U+FFFD, as the system's converter does.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Src/check.h"

namespace velmora {
namespace {

constexpr bool isHighSurrogate(std::uint16_t unit) {
  return (unit & 0xFC00) == 0xD800;
}

constexpr bool isLowSurrogate(std::uint16_t unit) {
  return (unit & 0xFC00) == 0xDC00;
}

// Texts are mostly ASCII: they are read in blocks of this many units, and a block of ASCII goes
// to UTF-8 as it is, but for its CRs.
constexpr std::size_t BlockUnits = 16;

struct asciiBlock {
  char bytes[BlockUnits];
  std::uint32_t crs;  // bit k set: unit k is a CR
};

// Whether the BlockUnits units from `units` are all ASCII; if so, `block` gets them as bytes.
template <class Unit>
bool readAsciiBlock(const Unit* units, asciiBlock& block) {
  static_assert(sizeof(Unit) == 2);
#if defined(__SSE2__)
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + 8));
  const __m128i aboveAscii =
      _mm_and_si128(_mm_or_si128(first, second), _mm_set1_epi16(static_cast<short>(0xFF80)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(aboveAscii, _mm_setzero_si128())) != 0xFFFF) return false;
  const __m128i bytes = _mm_packus_epi16(first, second);  // every unit below 0x80: exact
  _mm_storeu_si128(reinterpret_cast<__m128i*>(block.bytes), bytes);
  block.crs =
      static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
  return true;
#else
  std::uint16_t all = 0;
  for (std::size_t k = 0; k < BlockUnits; ++k) all |= static_cast<std::uint16_t>(units[k]);
  if (all >= 0x80) return false;
  block.crs = 0;
  for (std::size_t k = 0; k < BlockUnits; ++k) {
    block.bytes[k] = static_cast<char>(units[k]);
    block.crs |= static_cast<std::uint32_t>(units[k] == '\r') << k;
  }
  return true;
#endif
}

// The UTF-8 bytes that unit `i` adds: those of the character it would be on its own (a surrogate
// as U+FFFD, 3 bytes), a CR nothing when `dropCr`, and a low surrogate directly after a high one
// 2 less, so that the pair counts 4.
template <bool dropCr, class Unit>
std::size_t unitBytes(const Unit* units, std::size_t i) {
  const auto unit = static_cast<std::uint16_t>(units[i]);
  const bool pairEnd =
      i > 0 && isLowSurrogate(unit) && isHighSurrogate(static_cast<std::uint16_t>(units[i - 1]));
  return std::size_t{1} + (unit >= 0x80) + (unit >= 0x800) - (dropCr && unit == '\r') -
         2 * std::size_t{pairEnd};
}

// A block of ASCII counts its units but for its CRs when `dropCr`; the other units count one at
// a time, up to where the next block begins.
template <bool dropCr, class Unit>
std::size_t countUtf8(const Unit* units, std::size_t size) {
  std::size_t bytes = 0;
  std::size_t i = 0;
  asciiBlock block;
  while (i < size) {
    if (i + BlockUnits <= size && readAsciiBlock(units + i, block)) {
      bytes += BlockUnits - (dropCr ? static_cast<std::size_t>(std::popcount(block.crs)) : 0);
      i += BlockUnits;
      continue;
    }
    for (const std::size_t stop = std::min(size, i + BlockUnits); i < stop; ++i) {
      bytes += unitBytes<dropCr>(units, i);
    }
  }
  return bytes;
}

// Writes the character that starts at unit `i` (a pair's two units, or one) at `out` and moves
// both past it; a CR is skipped when `dropCr`.
template <bool dropCr, class Unit>
void writeCharacter(const Unit* units, std::size_t size, std::size_t& i, char*& out) {
  std::uint32_t c = static_cast<std::uint16_t>(units[i++]);
  if (c < 0x80) {
    if (!dropCr || c != '\r') *out++ = static_cast<char>(c);
    return;
  }
  if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
    return;
  }
  if (isHighSurrogate(static_cast<std::uint16_t>(c)) && i < size &&
      isLowSurrogate(static_cast<std::uint16_t>(units[i]))) {
    c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint16_t>(units[i++]) - 0xDC00u);
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
    return;
  }
  if ((c & 0xF800) == 0xD800) c = 0xFFFD;  // a surrogate without its partner
  *out++ = static_cast<char>(0xE0 | (c >> 12));
  *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  *out++ = static_cast<char>(0x80 | (c & 0x3F));
}

// Writes the UTF-8 form of `units` at `out`, which has room for exactly countUtf8<dropCr>, with
// every CR left out when `dropCr`. A block of ASCII goes whole, or up to its first CR, which is
// skipped; the other characters go one at a time, up to where the next block may begin.
template <bool dropCr, class Unit>
void writeUtf8(const Unit* units, std::size_t size, char* out) {
  std::size_t i = 0;
  asciiBlock block;
  while (i < size) {
    if (i + BlockUnits <= size && readAsciiBlock(units + i, block)) {
      const std::uint32_t crs = dropCr ? block.crs : 0;
      const std::size_t kept =
          crs == 0 ? BlockUnits : static_cast<std::size_t>(std::countr_zero(crs));
      std::memcpy(out, block.bytes, kept);
      out += kept;
      i += kept + (crs != 0);
      continue;
    }
    for (const std::size_t stop = std::min(size, i + BlockUnits); i < stop;) {
      writeCharacter<dropCr>(units, size, i, out);
    }
  }
}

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

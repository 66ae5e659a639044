// The ASCII members of a character class as a few ranges of byte values,
// tested sixteen bytes at a time. A run of a class through ASCII text (a
// word, the `.` of `.{1000}`) then ends where the first zero bit of one mask
// lies, with no branch per byte whose outcome follows the text.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELMORA_ASCII_BLOCK 1
#endif

namespace regexp::detail {

class AsciiBlock {
 public:
  static constexpr int Width = 16;
  static constexpr std::size_t MaxRanges = 6;

  // From the membership of each ASCII byte value. Usable only when the
  // members form at most MaxRanges ranges, or none (and on processors with
  // SSE2). A letter that is a member in both cases (as in `\w` or
  // `[A-Za-z]`) may be tested once, on the byte with its case bit set:
  // x | 0x20 lies in a..z exactly when x is a letter of either case. The
  // block then tests whichever reading takes fewer ranges.
  explicit AsciiBlock(const std::array<bool, 128>& members) {
    std::array<bool, 128> folded{};
    std::array<bool, 128> rest = members;
    for (int b = 'a'; b <= 'z'; ++b) {
      const auto lower = static_cast<std::size_t>(b);
      const auto upper = static_cast<std::size_t>(b - 0x20);
      if (members[lower] && members[upper]) {
        folded[lower] = true;
        rest[lower] = rest[upper] = false;
      }
    }
    Ranges plain;
    Ranges split;
    const bool plainFits = plain.add(members);
    bool splitFits = split.add(rest);
    split.foldedFrom = split.count;
    splitFits = splitFits && split.add(folded);
    if (!plainFits && !splitFits) return;
    if (plainFits && (!splitFits || plain.count <= split.count)) {
      plain.foldedFrom = plain.count;
      ranges_ = plain;
    } else {
      ranges_ = split;
    }
    usable_ = true;
  }

  bool usable() const {
#ifdef VELMORA_ASCII_BLOCK
    return usable_;
#else
    return false;
#endif
  }

  // How many of the Width bytes at s, counted from the first, are ASCII
  // members: Width when all are. Only when usable().
  int leading(const unsigned char* s) const {
    const unsigned others = ~members(s) & 0xFFFFu;
    return others == 0 ? Width : std::countr_zero(others);
  }

  // One bit for each of the 64 bytes at s that is an ASCII member, the
  // first byte's lowest. Only when usable().
  std::uint64_t members64(const unsigned char* s) const {
    return std::uint64_t{members(s)} | std::uint64_t{members(s + 16)} << 16 |
           std::uint64_t{members(s + 32)} << 32 | std::uint64_t{members(s + 48)} << 48;
  }

  // How many of the Width bytes at s come before the first ASCII member,
  // or before the first byte from 0x80 up when `beyond` is set: Width when
  // there is none. Only when usable().
  int before(const unsigned char* s, bool beyond) const {
    unsigned stops = members(s);
#ifdef VELMORA_ASCII_BLOCK
    if (beyond) {
      stops |= static_cast<unsigned>(
          _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s))));
    }
#else
    static_cast<void>(beyond);
#endif
    return stops == 0 ? Width : std::countr_zero(stops);
  }

 private:
  // Ranges of byte values, each tested by one signed comparison: those
  // before `foldedFrom` on the byte itself, the others on the byte with its
  // case bit set.
  struct Ranges {
    std::array<std::array<std::int8_t, Width>, MaxRanges> bias{};
    std::array<std::array<std::int8_t, Width>, MaxRanges> below{};
    std::size_t count = 0;
    std::size_t foldedFrom = 0;

    // Adds the ranges the members form; false when they are too many.
    bool add(const std::array<bool, 128>& members) {
      for (int b = 0; b < 128;) {
        if (!members[static_cast<std::size_t>(b)]) {
          ++b;
          continue;
        }
        int hi = b;
        while (hi + 1 < 128 && members[static_cast<std::size_t>(hi + 1)]) ++hi;
        if (count == MaxRanges) return false;
        // b <= x <= hi exactly when x + (128 - b), wrapping, read as a
        // signed byte, lies below -128 + (hi - b + 1); bytes from 0x80 up
        // never do, nor do they once their case bit is set.
        bias[count].fill(static_cast<std::int8_t>(static_cast<std::uint8_t>(128 - b)));
        below[count].fill(static_cast<std::int8_t>(-128 + (hi - b + 1)));
        ++count;
        b = hi + 1;
      }
      return true;
    }
  };

  // One bit for each of the Width bytes at s that is an ASCII member.
  unsigned members(const unsigned char* s) const {
#ifdef VELMORA_ASCII_BLOCK
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    __m128i in = _mm_setzero_si128();
    const auto test = [&](std::size_t i, __m128i byte) {
      const __m128i bias =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(ranges_.bias[i].data()));
      const __m128i below =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(ranges_.below[i].data()));
      in = _mm_or_si128(in, _mm_cmplt_epi8(_mm_add_epi8(byte, bias), below));
    };
    std::size_t i = 0;
    for (; i < ranges_.foldedFrom; ++i) test(i, x);
    if (i < ranges_.count) {
      const __m128i lowered = _mm_or_si128(x, _mm_set1_epi8(0x20));
      for (; i < ranges_.count; ++i) test(i, lowered);
    }
    return static_cast<unsigned>(_mm_movemask_epi8(in));
#else
    static_cast<void>(s);
    return 0;
#endif
  }

  Ranges ranges_;
  bool usable_ = false;
};

}  // namespace regexp::detail

// The prefilter's block kernels 16 bytes at a time with SSE2, the x86-64
// baseline: every processor the build runs on has them.
#include "Regexp/prefilter_simd_blocks.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>

namespace regexp::detail::simd {
namespace {

// Supplies the 16-byte vector operations that the shared block templates are instantiated with to
// make the SSE2 kernels. Comparisons give 0xFF or 0 per byte, so their results combine with plain
// AND and OR until Any or Bits turns them into an ordinary value. The kernels below pass their
// arguments and the answer through unchanged.
struct Sse2 {
  static constexpr std::size_t Width = 16;
  using Vec = __m128i;
  using Hits = __m128i;  // 0xFF per byte that fits

  static Vec Splat(std::uint8_t b) { return _mm_set1_epi8(static_cast<char>(b)); }
  static Vec Load(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static Vec OrBytes(Vec x, Vec y) { return _mm_or_si128(x, y); }
  // Wraps modulo 256, so one unsigned test of x - lo against hi - lo covers both ends of a range:
  // for a to z, the byte 96 gives 255, above 25.
  static Vec SubBytes(Vec x, Vec y) { return _mm_sub_epi8(x, y); }
  static Hits Eq(Vec x, Vec y) { return _mm_cmpeq_epi8(x, y); }
  static Hits EqWithin(Hits within, Vec x, Vec y) { return _mm_and_si128(within, Eq(x, y)); }
  // SSE2 has no unsigned byte ordering, but x <= y exactly when min(x, y) is x: 200 against 25
  // gives 25, no hit.
  static Hits AtMost(Vec x, Vec y) { return _mm_cmpeq_epi8(_mm_min_epu8(x, y), x); }
  static Hits Or(Hits h, Hits g) { return _mm_or_si128(h, g); }
  static Hits None() { return _mm_setzero_si128(); }
  static bool Any(Hits h) { return _mm_movemask_epi8(h) != 0; }
  // Bit i stands for byte i of the block; bits 16 and up are zero.
  static std::uint64_t Bits(Hits h) { return static_cast<unsigned>(_mm_movemask_epi8(h)); }
};

}  // namespace

std::size_t sse2::FindPair(const PairKernel& pair, const unsigned char* text, std::size_t size,
                           std::size_t& at) {
  return FindPairWith<Sse2>(pair, text, size, at);
}

std::size_t sse2::FindInRanges(const RangeKernel& ranges, const unsigned char* text,
                               std::size_t size, std::size_t& at) {
  return FindInRangesWith<Sse2>(ranges, text, size, at);
}

std::size_t sse2::FindLastInRanges(const RangeKernel& ranges, const unsigned char* text,
                               std::size_t from, std::size_t& end) {
  return FindLastInRangesWith<Sse2>(ranges, text, from, end);
}

}  // namespace regexp::detail::simd
#endif

// The prefilter's block kernels 64 bytes at a time with AVX-512 (F and BW),
// their comparisons giving masks: one compare within another's mask tests
// both sides of a pair at once. This file is compiled for AVX-512BW; its
// kernels run only on processors that have it.
#include "Regexp/prefilter_simd_blocks.h"

#include <immintrin.h>

#if !defined(__AVX512F__) || !defined(__AVX512BW__)
#error "prefilter_simd_avx512.cpp must be compiled for AVX-512F and AVX-512BW"
#endif

namespace regexp::detail::simd {
namespace {

struct Avx512 {
  static constexpr std::size_t Width = 64;
  using Vec = __m512i;
  using Hits = __mmask64;  // a bit per byte that fits

  static Vec Splat(std::uint8_t b) { return _mm512_set1_epi8(static_cast<char>(b)); }
  static Vec Load(const unsigned char* p) { return _mm512_loadu_si512(p); }
  static Vec OrBytes(Vec x, Vec y) { return _mm512_or_si512(x, y); }
  static Vec SubBytes(Vec x, Vec y) { return _mm512_sub_epi8(x, y); }
  static Hits Eq(Vec x, Vec y) { return _mm512_cmpeq_epi8_mask(x, y); }
  static Hits EqWithin(Hits within, Vec x, Vec y) {
    return _mm512_mask_cmpeq_epi8_mask(within, x, y);
  }
  static Hits AtMost(Vec x, Vec y) { return _mm512_cmple_epu8_mask(x, y); }
  static Hits Or(Hits h, Hits g) { return h | g; }
  static Hits None() { return 0; }
  static bool Any(Hits h) { return h != 0; }
  static std::uint64_t Bits(Hits h) { return h; }
  static Vec And(Vec x, Vec y) { return _mm512_and_si512(x, y); }
  static Vec Table(const std::uint8_t* repeated) { return _mm512_loadu_si512(repeated); }
  static Vec Look(Vec table, Vec halves) { return _mm512_shuffle_epi8(table, halves); }
  static Vec LowHalves(Vec x) { return _mm512_and_si512(x, _mm512_set1_epi8(0x0F)); }
  static Vec HighHalves(Vec x) {
    return _mm512_and_si512(_mm512_srli_epi16(x, 4), _mm512_set1_epi8(0x0F));
  }
  static Hits NonZero(Vec x) { return _mm512_test_epi8_mask(x, x); }
};

}  // namespace

std::size_t avx512::FindPair(const PairKernel& pair, const unsigned char* text,
                             std::size_t size, std::size_t& at) {
  if (pair.nibbles) return FindPairNibbles<Avx512>(pair, text, size, at);
  return FindPairWith<Avx512>(pair, text, size, at);
}

std::size_t avx512::FindInRanges(const RangeKernel& ranges, const unsigned char* text,
                                 std::size_t size, std::size_t& at) {
  return FindInRangesWith<Avx512>(ranges, text, size, at);
}

std::size_t avx512::FindLastInRanges(const RangeKernel& ranges, const unsigned char* text,
                               std::size_t from, std::size_t& end) {
  return FindLastInRangesWith<Avx512>(ranges, text, from, end);
}

}  // namespace regexp::detail::simd

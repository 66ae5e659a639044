// The prefilter's block kernels 32 bytes at a time with AVX2. This file is
// compiled for AVX2; its kernels run only on processors that have it.
#include "Regexp/prefilter_simd_blocks.h"

#include <immintrin.h>

#ifndef __AVX2__
#error "prefilter_simd_avx2.cpp must be compiled for AVX2"
#endif

namespace regexp::detail::simd {
namespace {

// Supplies the 32-byte operations from which the shared block templates build their scans. Hits
// are byte vectors here, not bit masks, so comparisons combine with plain AND and OR, and Bits
// packs them into a word only when a position is wanted.
struct Avx2 {
  static constexpr std::size_t Width = 32;
  using Vec = __m256i;
  using Hits = __m256i;  // 0xFF per byte that fits

  static Vec Splat(std::uint8_t b) { return _mm256_set1_epi8(static_cast<char>(b)); }
  static Vec Load(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static Vec OrBytes(Vec x, Vec y) { return _mm256_or_si256(x, y); }
  static Vec SubBytes(Vec x, Vec y) { return _mm256_sub_epi8(x, y); }
  static Hits Eq(Vec x, Vec y) { return _mm256_cmpeq_epi8(x, y); }
  static Hits EqWithin(Hits within, Vec x, Vec y) { return _mm256_and_si256(within, Eq(x, y)); }
  // AVX2 has no unsigned byte "at most", but the minimum of x and y equals x exactly when x <= y:
  // 5 against 9 fits, 0xFF against 9 does not.
  static Hits AtMost(Vec x, Vec y) { return _mm256_cmpeq_epi8(_mm256_min_epu8(x, y), x); }
  static Hits Or(Hits h, Hits g) { return _mm256_or_si256(h, g); }
  static Hits None() { return _mm256_setzero_si256(); }
  static bool Any(Hits h) { return _mm256_testz_si256(h, h) == 0; }
  static std::uint64_t Bits(Hits h) {
    // The move mask is a signed int. Without the cast to 32 unsigned bits, a hit at byte 31 would
    // extend its sign into the upper half of the word, and LastBit would answer 63.
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(h));
  }
  static Vec And(Vec x, Vec y) { return _mm256_and_si256(x, y); }
  static Vec Table(const std::uint8_t* repeated) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(repeated));
  }
  static Vec Look(Vec table, Vec halves) { return _mm256_shuffle_epi8(table, halves); }
  static Vec LowHalves(Vec x) { return _mm256_and_si256(x, _mm256_set1_epi8(0x0F)); }
  static Vec HighHalves(Vec x) {
    // There is no shift by bytes, and the 16-bit one brings bits of the neighbouring byte into the
    // upper half; the mask removes them.
    return _mm256_and_si256(_mm256_srli_epi16(x, 4), _mm256_set1_epi8(0x0F));
  }
  static Hits NonZero(Vec x) {
    // Compares with zero and inverts, giving the 0xFF per hit that the other operations expect.
    return _mm256_xor_si256(_mm256_cmpeq_epi8(x, _mm256_setzero_si256()), _mm256_set1_epi8(-1));
  }
};

}  // namespace

std::size_t avx2::FindPair(const PairKernel& pair, const unsigned char* text, std::size_t size,
                           std::size_t& at) {
  // Tested first because the tables cost the same for three keys as for eight, while FindPairWith
  // compares key by key.
  if (pair.nibbles) return FindPairNibbles<Avx2>(pair, text, size, at);
  return FindPairWith<Avx2>(pair, text, size, at);
}

std::size_t avx2::FindInRanges(const RangeKernel& ranges, const unsigned char* text,
                               std::size_t size, std::size_t& at) {
  return FindInRangesWith<Avx2>(ranges, text, size, at);
}

std::size_t avx2::FindLastInRanges(const RangeKernel& ranges, const unsigned char* text,
                               std::size_t from, std::size_t& end) {
  return FindLastInRangesWith<Avx2>(ranges, text, from, end);
}

}  // namespace regexp::detail::simd

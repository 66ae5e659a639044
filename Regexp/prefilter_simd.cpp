// The prefilter's block kernels: byte ranges compared through an unsigned
// minimum, pairs of bytes at two offsets compared against a few keys, four
// blocks per round with one test for all. SSE2 (16 bytes) is the baseline;
// AVX2 (32 bytes) runs instead on processors that have it, unless the
// baseline is forced. Both find the same candidates.
#include "Regexp/prefilter_simd.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <type_traits>

#include "Regexp/cpu.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define VELMORA_PREFILTER_SSE2 1
#ifdef VELMORA_HAVE_AVX2_KERNELS
#include <immintrin.h>
#endif
#endif

namespace regexp::detail::simd {
namespace {

std::atomic<bool> baselineForced{false};

}  // namespace

void ForceBaseline(bool on) {
  baselineForced.store(on, std::memory_order_relaxed);
}

bool Avx2Active() {
#if defined(VELMORA_PREFILTER_SSE2) && defined(VELMORA_HAVE_AVX2_KERNELS)
  return !baselineForced.load(std::memory_order_relaxed) && HasAvx2();
#else
  return false;
#endif
}

#ifdef VELMORA_PREFILTER_SSE2
namespace {

// How the keys of a pair scan compare a side: one byte (None); two bytes
// that differ in one bit, as a letter and its capital often do in their
// last byte, compared at once with that bit set on both (OneBit); or two
// bytes compared apart (Two).
enum class Fold { None, OneBit, Two };

// Whether x and y differ in one bit at most.
bool OneBitApart(std::uint8_t x, std::uint8_t y) {
  const unsigned d = x ^ y;
  return (d & (d - 1)) == 0;
}

Fold FoldOf(const PairScan& pair) {
  Fold fold = Fold::None;
  for (const PairKey& key : pair.keys) {
    if (key.a1 == key.a2 && key.b1 == key.b2) continue;
    if (!OneBitApart(key.a1, key.a2) || !OneBitApart(key.b1, key.b2)) return Fold::Two;
    fold = Fold::OneBit;
  }
  return fold;
}

// The four bytes a key's comparisons use under `fold`: for each side the
// byte and the second byte, or for OneBit the byte with the bit set and
// the bit.
std::array<std::uint8_t, 4> KeyBytes(const PairKey& key, Fold fold) {
  if (fold != Fold::OneBit) return {key.a1, key.a2, key.b1, key.b2};
  const auto bitA = static_cast<std::uint8_t>(key.a1 ^ key.a2);
  const auto bitB = static_cast<std::uint8_t>(key.b1 ^ key.b2);
  return {static_cast<std::uint8_t>(key.a1 | bitA), bitA, static_cast<std::uint8_t>(key.b1 | bitB),
          bitB};
}

__m128i Splat(std::uint8_t b) {
  return _mm_set1_epi8(static_cast<char>(b));
}

__m128i Load(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

unsigned Bits(__m128i hits) {
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

// The bytes of a 16-byte block that lie in one of the ranges, each given as
// its low end and its width (hi - lo): v - lo <= width, compared unsigned
// through the minimum.
__m128i InRanges(__m128i v, const __m128i (&lo)[MaxVectorRanges],
                 const __m128i (&width)[MaxVectorRanges], std::size_t count) {
  __m128i hits = _mm_setzero_si128();
  for (std::size_t i = 0; i < count; ++i) {
    const __m128i d = _mm_sub_epi8(v, lo[i]);
    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(_mm_min_epu8(d, width[i]), d));
  }
  return hits;
}

// The candidate starts of a block whose bytes at the two offsets (va, vb)
// form one of K keys, given by KeyBytes under F.
template <std::size_t K, Fold F>
__m128i PairHits(__m128i va, __m128i vb, const __m128i (&keys)[MaxVectorKeys][4]) {
  __m128i hits = _mm_setzero_si128();
  for (std::size_t k = 0; k < K; ++k) {
    __m128i a;
    __m128i b;
    if constexpr (F == Fold::OneBit) {
      a = _mm_cmpeq_epi8(_mm_or_si128(va, keys[k][1]), keys[k][0]);
      b = _mm_cmpeq_epi8(_mm_or_si128(vb, keys[k][3]), keys[k][2]);
    } else {
      a = _mm_cmpeq_epi8(va, keys[k][0]);
      b = _mm_cmpeq_epi8(vb, keys[k][2]);
    }
    if constexpr (F == Fold::Two) {
      a = _mm_or_si128(a, _mm_cmpeq_epi8(va, keys[k][1]));
      b = _mm_or_si128(b, _mm_cmpeq_epi8(vb, keys[k][3]));
    }
    hits = _mm_or_si128(hits, _mm_and_si128(a, b));
  }
  return hits;
}

// Scans blocks of 16 candidate starts from `at` while the block's loads
// (up to `reach` bytes past its start) stay in the text, four blocks per
// round with one test for all four, since candidates are rare; then the
// starts left over (fewer than a block) in one more block that ends with
// the text and overlaps the last one, its starts before `at` masked off, so
// that no start whose loads fit is left to a scan one byte at a time.
// hits(i) gives the candidate starts of the block at i. Returns the first
// candidate, or nullopt at the end of the blocks (with `at` at the first
// start not scanned).
template <class Hits>
std::optional<std::size_t> ScanBlocks(std::size_t& at, std::size_t size, std::size_t reach,
                                      Hits hits) {
  const auto first = [](std::size_t base, unsigned bits) {
    return base + static_cast<std::size_t>(std::countr_zero(bits));
  };
  for (; size - at >= reach + 64; at += 64) {
    const __m128i h0 = hits(at);
    const __m128i h1 = hits(at + 16);
    const __m128i h2 = hits(at + 32);
    const __m128i h3 = hits(at + 48);
    if (Bits(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0) continue;
    const __m128i blocks[] = {h0, h1, h2, h3};
    for (std::size_t j = 0; j < 4; ++j) {
      if (const unsigned bits = Bits(blocks[j])) return first(at + 16 * j, bits);
    }
  }
  for (; size - at >= reach + 16; at += 16) {
    if (const unsigned bits = Bits(hits(at))) return first(at, bits);
  }
  if (size - at <= reach || size < reach + 16) return std::nullopt;
  const std::size_t base = size - reach - 16;
  const unsigned bits = Bits(hits(base)) >> (at - base);
  const std::size_t from = at;
  at = size - reach;
  if (bits != 0) return first(from, bits);
  return std::nullopt;
}

#ifdef VELMORA_HAVE_AVX2_KERNELS
// The same kernels 32 bytes at a time. Every function that touches a wide
// register carries the AVX2 attribute (no lambdas: they would not inherit
// it), and only runs after Avx2Active().

VELMORA_TARGET_AVX2 inline __m256i Splat32(std::uint8_t b) {
  return _mm256_set1_epi8(static_cast<char>(b));
}

VELMORA_TARGET_AVX2 inline __m256i Load32(const unsigned char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

VELMORA_TARGET_AVX2 inline std::uint32_t Bits32(__m256i hits) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
}

VELMORA_TARGET_AVX2 inline bool AnyOf4(__m256i h0, __m256i h1, __m256i h2, __m256i h3) {
  const __m256i any = _mm256_or_si256(_mm256_or_si256(h0, h1), _mm256_or_si256(h2, h3));
  return _mm256_testz_si256(any, any) == 0;
}

// ScanBlocks with blocks of 32 starts. hits is an object whose call
// operator carries the AVX2 attribute.
template <class Hits>
VELMORA_TARGET_AVX2 std::optional<std::size_t> ScanBlocks32(std::size_t& at, std::size_t size,
                                                            std::size_t reach, const Hits& hits) {
  for (; size - at >= reach + 128; at += 128) {
    const __m256i h0 = hits(at);
    const __m256i h1 = hits(at + 32);
    const __m256i h2 = hits(at + 64);
    const __m256i h3 = hits(at + 96);
    if (!AnyOf4(h0, h1, h2, h3)) continue;
    const __m256i blocks[] = {h0, h1, h2, h3};
    for (std::size_t j = 0; j < 4; ++j) {
      if (const std::uint32_t bits = Bits32(blocks[j])) {
        return at + 32 * j + static_cast<std::size_t>(std::countr_zero(bits));
      }
    }
  }
  for (; size - at >= reach + 32; at += 32) {
    if (const std::uint32_t bits = Bits32(hits(at))) {
      return at + static_cast<std::size_t>(std::countr_zero(bits));
    }
  }
  if (size - at <= reach || size < reach + 32) return std::nullopt;
  const std::size_t base = size - reach - 32;
  const std::uint32_t bits = Bits32(hits(base)) >> (at - base);
  const std::size_t from = at;
  at = size - reach;
  if (bits != 0) return from + static_cast<std::size_t>(std::countr_zero(bits));
  return std::nullopt;
}

template <std::size_t K, Fold F>
VELMORA_TARGET_AVX2 inline __m256i PairHits32(__m256i va, __m256i vb,
                                              const __m256i (&keys)[MaxVectorKeys][4]) {
  __m256i hits = _mm256_setzero_si256();
  for (std::size_t k = 0; k < K; ++k) {
    __m256i a;
    __m256i b;
    if constexpr (F == Fold::OneBit) {
      a = _mm256_cmpeq_epi8(_mm256_or_si256(va, keys[k][1]), keys[k][0]);
      b = _mm256_cmpeq_epi8(_mm256_or_si256(vb, keys[k][3]), keys[k][2]);
    } else {
      a = _mm256_cmpeq_epi8(va, keys[k][0]);
      b = _mm256_cmpeq_epi8(vb, keys[k][2]);
    }
    if constexpr (F == Fold::Two) {
      a = _mm256_or_si256(a, _mm256_cmpeq_epi8(va, keys[k][1]));
      b = _mm256_or_si256(b, _mm256_cmpeq_epi8(vb, keys[k][3]));
    }
    hits = _mm256_or_si256(hits, _mm256_and_si256(a, b));
  }
  return hits;
}

// The candidate starts of the block at i, for ScanBlocks32.
template <std::size_t K, Fold F>
struct PairHitsAt32 {
  const unsigned char* a;  // the text from offsetA
  const unsigned char* b;  // the text from offsetB
  const __m256i (&keys)[MaxVectorKeys][4];

  VELMORA_TARGET_AVX2 __m256i operator()(std::size_t i) const {
    return PairHits32<K, F>(Load32(a + i), Load32(b + i), keys);
  }
};

template <std::size_t K, Fold F>
VELMORA_TARGET_AVX2 std::optional<std::size_t> FindPair32(const PairScan& pair,
                                                          const unsigned char* text,
                                                          std::size_t size, std::size_t& at) {
  __m256i keys[MaxVectorKeys][4];
  for (std::size_t k = 0; k < K; ++k) {
    const std::array<std::uint8_t, 4> bytes = KeyBytes(pair.keys[k], F);
    for (std::size_t j = 0; j < 4; ++j) keys[k][j] = Splat32(bytes[j]);
  }
  return ScanBlocks32(at, size, pair.offsetB,
                      PairHitsAt32<K, F>{text + pair.offsetA, text + pair.offsetB, keys});
}

template <Fold F>
std::optional<std::size_t> FindPair32Keys(const PairScan& pair, const unsigned char* text,
                                          std::size_t size, std::size_t& at) {
  switch (pair.keys.size()) {
    case 1:
      return FindPair32<1, F>(pair, text, size, at);
    case 2:
      return FindPair32<2, F>(pair, text, size, at);
    case 3:
      return FindPair32<3, F>(pair, text, size, at);
    case 4:
      return FindPair32<4, F>(pair, text, size, at);
    case 5:
      return FindPair32<5, F>(pair, text, size, at);
    case 6:
      return FindPair32<6, F>(pair, text, size, at);
    case 7:
      return FindPair32<7, F>(pair, text, size, at);
    default:
      return FindPair32<8, F>(pair, text, size, at);
  }
}

std::optional<std::size_t> FindPair32Fold(const PairScan& pair, Fold fold,
                                          const unsigned char* text, std::size_t size,
                                          std::size_t& at) {
  switch (fold) {
    case Fold::None:
      return FindPair32Keys<Fold::None>(pair, text, size, at);
    case Fold::OneBit:
      return FindPair32Keys<Fold::OneBit>(pair, text, size, at);
    default:
      return FindPair32Keys<Fold::Two>(pair, text, size, at);
  }
}

VELMORA_TARGET_AVX2 inline __m256i InRanges32(__m256i v, const __m256i (&lo)[MaxVectorRanges],
                                              const __m256i (&width)[MaxVectorRanges],
                                              std::size_t count) {
  __m256i hits = _mm256_setzero_si256();
  for (std::size_t i = 0; i < count; ++i) {
    const __m256i d = _mm256_sub_epi8(v, lo[i]);
    hits = _mm256_or_si256(hits, _mm256_cmpeq_epi8(_mm256_min_epu8(d, width[i]), d));
  }
  return hits;
}

// The bytes of the block at i that lie in the ranges, for ScanBlocks32.
struct InRangesAt32 {
  const unsigned char* text;
  const __m256i (&lo)[MaxVectorRanges];
  const __m256i (&width)[MaxVectorRanges];
  std::size_t count;

  VELMORA_TARGET_AVX2 __m256i operator()(std::size_t i) const {
    return InRanges32(Load32(text + i), lo, width, count);
  }
};

VELMORA_TARGET_AVX2 std::optional<std::size_t> FindInRanges32(const ScanPlan& plan,
                                                              const unsigned char* text,
                                                              std::size_t size, std::size_t& at) {
  __m256i lo[MaxVectorRanges];
  __m256i width[MaxVectorRanges];
  const std::size_t count = plan.ranges.size();
  for (std::size_t i = 0; i < count; ++i) {
    lo[i] = Splat32(plan.ranges[i].lo);
    width[i] = Splat32(static_cast<std::uint8_t>(plan.ranges[i].hi - plan.ranges[i].lo));
  }
  return ScanBlocks32(at, size, 0, InRangesAt32{text, lo, width, count});
}
#endif

}  // namespace

bool Available() {
  return true;
}

std::optional<std::size_t> FindInRanges(const ScanPlan& plan, const unsigned char* text,
                                        std::size_t size, std::size_t& at) {
#ifdef VELMORA_HAVE_AVX2_KERNELS
  if (Avx2Active()) {
    const std::optional<std::size_t> found = FindInRanges32(plan, text, size, at);
    if (found || at >= size) return found;
  }
#endif
  __m128i lo[MaxVectorRanges];
  __m128i width[MaxVectorRanges];
  const std::size_t count = plan.ranges.size();
  for (std::size_t i = 0; i < count; ++i) {
    lo[i] = Splat(plan.ranges[i].lo);
    width[i] = Splat(static_cast<std::uint8_t>(plan.ranges[i].hi - plan.ranges[i].lo));
  }
  return ScanBlocks(at, size, 0,
                    [&](std::size_t i) { return InRanges(Load(text + i), lo, width, count); });
}

std::optional<std::size_t> FindPair(const PairScan& pair, const unsigned char* text,
                                    std::size_t size, std::size_t& at) {
  const Fold fold = FoldOf(pair);
#ifdef VELMORA_HAVE_AVX2_KERNELS
  if (Avx2Active()) {
    const std::optional<std::size_t> found = FindPair32Fold(pair, fold, text, size, at);
    if (found || size - at <= pair.offsetB) return found;
  }
#endif
  __m128i keys[MaxVectorKeys][4];
  for (std::size_t k = 0; k < pair.keys.size(); ++k) {
    const std::array<std::uint8_t, 4> bytes = KeyBytes(pair.keys[k], fold);
    for (std::size_t j = 0; j < 4; ++j) keys[k][j] = Splat(bytes[j]);
  }
  const std::size_t offsetA = pair.offsetA;
  const std::size_t offsetB = pair.offsetB;
  // One loop per key count and kind, so that the comparisons unroll.
  const auto scan = [&]<std::size_t K, Fold F>(std::integral_constant<std::size_t, K>,
                                               std::integral_constant<Fold, F>) {
    return ScanBlocks(at, size, offsetB, [&](std::size_t i) {
      return PairHits<K, F>(Load(text + i + offsetA), Load(text + i + offsetB), keys);
    });
  };
  const auto scanKeys = [&]<Fold F>(std::integral_constant<Fold, F> kind) {
    switch (pair.keys.size()) {
      case 1:
        return scan(std::integral_constant<std::size_t, 1>{}, kind);
      case 2:
        return scan(std::integral_constant<std::size_t, 2>{}, kind);
      case 3:
        return scan(std::integral_constant<std::size_t, 3>{}, kind);
      case 4:
        return scan(std::integral_constant<std::size_t, 4>{}, kind);
      case 5:
        return scan(std::integral_constant<std::size_t, 5>{}, kind);
      case 6:
        return scan(std::integral_constant<std::size_t, 6>{}, kind);
      case 7:
        return scan(std::integral_constant<std::size_t, 7>{}, kind);
      default:
        return scan(std::integral_constant<std::size_t, 8>{}, kind);
    }
  };
  switch (fold) {
    case Fold::None:
      return scanKeys(std::integral_constant<Fold, Fold::None>{});
    case Fold::OneBit:
      return scanKeys(std::integral_constant<Fold, Fold::OneBit>{});
    default:
      return scanKeys(std::integral_constant<Fold, Fold::Two>{});
  }
}

#else

bool Available() {
  return false;
}

std::optional<std::size_t> FindInRanges(const ScanPlan&, const unsigned char*, std::size_t,
                                        std::size_t&) {
  return std::nullopt;
}

std::optional<std::size_t> FindPair(const PairScan&, const unsigned char*, std::size_t,
                                    std::size_t&) {
  return std::nullopt;
}

#endif

}  // namespace regexp::detail::simd

// The prefilter's block kernels written once for every vector width: byte
// ranges compared as unsigned differences, pairs of bytes at two offsets
// compared against a few keys, four blocks per round with one test for all.
// Included only by the kernel files (prefilter_simd_sse2/avx2/avx512.cpp),
// each with the operations of its width as V:
//   Width, Vec (bytes), Hits (one flag per byte: a vector or a mask);
//   Splat(byte), Load(p), OrBytes(x, y), SubBytes(x, y);
//   Eq(x, y), EqWithin(hits, x, y) (Eq where hits is set),
//   AtMost(x, y) (x <= y, unsigned), Or(h, g), None(), Any(h), Bits(h)
//   (the flags as the low Width bits of a 64-bit word).
// Everything here has internal linkage: each file has its own copy,
// compiled for its own instruction set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Regexp/prefilter_simd_kernels.h"

namespace regexp::detail::simd {
namespace {

std::size_t FirstBit(std::uint64_t bits) {
#if defined(_MSC_VER) && !defined(__clang__)
  unsigned long index;
  _BitScanForward64(&index, bits);
  return index;
#else
  return static_cast<std::size_t>(__builtin_ctzll(bits));
#endif
}

std::size_t LastBit(std::uint64_t bits) {
#if defined(_MSC_VER) && !defined(__clang__)
  unsigned long index;
  _BitScanReverse64(&index, bits);
  return index;
#else
  return 63 - static_cast<std::size_t>(__builtin_clzll(bits));
#endif
}

// Scans whole blocks of V::Width positions backwards from `end` down to
// `from`: the last block begins at `from` and overlaps the one after it,
// whose positions held no hit. hits(i) gives the positions of
// the block at i that fit. Returns the last position that fits, or
// NoCandidate, with `end` at the lowest position scanned (unchanged when
// fewer than a block's positions lie between from and end).
template <class V, class Hits>
std::size_t ScanBlocksBack(std::size_t from, std::size_t& end, const Hits& hits) {
  constexpr std::size_t W = V::Width;
  if (end - from < W) return NoCandidate;
  std::size_t i = end;
  for (; i - from >= W; i -= W) {
    if (const std::uint64_t bits = V::Bits(hits(i - W))) return i - W + LastBit(bits);
  }
  end = from;
  if (i == from) return NoCandidate;
  const std::uint64_t bits = V::Bits(hits(from));
  return bits != 0 ? from + LastBit(bits) : NoCandidate;
}

// Scans blocks of V::Width candidate starts from `at` while the block's
// loads (up to `reach` bytes past its start) stay in the text, four blocks
// per round with one test for all four, since candidates are rare; then
// the starts left over (fewer than a block) in one more block that ends
// with the text and overlaps the last one, its starts before `at` masked
// off, so that no start whose loads fit is left to a scan one byte at a
// time. hits(i) gives the candidate starts of the block at i, whose first
// load reads from loads + i. Returns the first candidate, or NoCandidate at
// the end of the blocks (with `at` at the first start not scanned).
template <class V, class Hits>
std::size_t ScanBlocks(std::size_t& at, std::size_t size, std::size_t reach,
                       const unsigned char* loads, const Hits& hits) {
  constexpr std::size_t W = V::Width;
  // One block where the scan starts, then on from the next start whose
  // first load is aligned: a load across two cache lines costs two, and
  // the blocks read little else. The blocks overlap at that step, which
  // changes no result.
  if (size - at >= reach + 5 * W) {
    if (const std::uint64_t bits = V::Bits(hits(at))) return at + FirstBit(bits);
    at += W - (reinterpret_cast<std::uintptr_t>(loads + at) & (W - 1));
  }
  // The rounds move a local position, kept in a register: `at` could alias
  // the text.
  std::size_t i = at;
  for (; size - i >= reach + 4 * W; i += 4 * W) {
    const auto h0 = hits(i);
    const auto h1 = hits(i + W);
    const auto h2 = hits(i + 2 * W);
    const auto h3 = hits(i + 3 * W);
    if (!V::Any(V::Or(V::Or(h0, h1), V::Or(h2, h3)))) continue;
    const decltype(h0) blocks[] = {h0, h1, h2, h3};
    for (std::size_t j = 0; j < 4; ++j) {
      if (const std::uint64_t bits = V::Bits(blocks[j])) return i + W * j + FirstBit(bits);
    }
  }
  at = i;
  for (; size - at >= reach + W; at += W) {
    if (const std::uint64_t bits = V::Bits(hits(at))) return at + FirstBit(bits);
  }
  if (size - at <= reach || size < reach + W) return NoCandidate;
  const std::size_t base = size - reach - W;
  const std::uint64_t bits = V::Bits(hits(base)) >> (at - base);
  const std::size_t from = at;
  at = size - reach;
  return bits != 0 ? from + FirstBit(bits) : NoCandidate;
}

// The starts of a block whose byte at one side of a pair fits a key's two
// bytes there (k0, k1 as PairKernel holds them), among `within` unless
// this is the first side.
template <class V, Fold F, bool First>
typename V::Hits SideHits(typename V::Hits within, typename V::Vec v, typename V::Vec k0,
                          typename V::Vec k1) {
  const auto eq = [&](typename V::Vec x, typename V::Vec y) {
    if constexpr (First) return V::Eq(x, y);
    else return V::EqWithin(within, x, y);
  };
  if constexpr (F == Fold::OneBit)
    return eq(V::OrBytes(v, k1), k0);
  else if constexpr (F == Fold::Two)
    return V::Or(eq(v, k0), eq(v, k1));
  else
    return eq(v, k0);
}

// The pair scan over K keys, key(k, j) giving the vector of key k's j-th
// byte (as PairKernel holds them).
template <class V, std::size_t K, Fold F, class Key>
std::size_t ScanPairKeys(const PairKernel& pair, const unsigned char* text, std::size_t size,
                         std::size_t& at, const Key& key) {
  const unsigned char* a = text + pair.offsetA;
  const unsigned char* b = text + pair.offsetB;
  return ScanBlocks<V>(at, size, pair.offsetB, a, [&](std::size_t i) {
    const typename V::Vec va = V::Load(a + i);
    const typename V::Vec vb = V::Load(b + i);
    typename V::Hits hits = V::None();
    for (std::size_t k = 0; k < K; ++k) {
      const auto sideA = SideHits<V, F, true>(V::None(), va, key(k, 0), key(k, 1));
      hits = V::Or(hits, SideHits<V, F, false>(sideA, vb, key(k, 2), key(k, 3)));
    }
    return hits;
  });
}

// Up to eight keys, splat into registers once per call.
template <class V, std::size_t K, Fold F>
std::size_t FindPairKeys(const PairKernel& pair, const unsigned char* text, std::size_t size,
                         std::size_t& at) {
  typename V::Vec keys[K][4];
  for (std::size_t k = 0; k < K; ++k) {
    for (std::size_t j = 0; j < 4; ++j) keys[k][j] = V::Splat(pair.keys[k][j]);
  }
  return ScanPairKeys<V, K, F>(pair, text, size, at,
                               [&keys](std::size_t k, std::size_t j) { return keys[k][j]; });
}

// Sixteen keys, compared with from their widest blocks in memory (see
// PairKernel::wideKeys) rather than from registers set up on each call.
// Out of line, as FindPairNibbles.
template <class V, Fold F>
[[gnu::noinline]] std::size_t FindPairManyKeys(const PairKernel& pair, const unsigned char* text,
                                               std::size_t size, std::size_t& at) {
  const unsigned char* wide = pair.wideKeys;
  return ScanPairKeys<V, MaxVectorKeys, F>(
      pair, text, size, at, [wide](std::size_t k, std::size_t j) {
        return V::Load(wide + (k * 4 + j) * PairKernel::WideBlock);
      });
}

// The keys by the halves of each side's byte (see PairKernel::nibbles),
// for widths that look bytes up in a table of sixteen: two look-ups and an
// AND per side, whatever the number of keys. Kept out of line, so that the
// dispatch to the other kernels stays lean.
template <class V>
[[gnu::noinline]] std::size_t FindPairNibbles(const PairKernel& pair, const unsigned char* text,
                                              std::size_t size, std::size_t& at) {
  const typename V::Vec lowA = V::Table(pair.lowA);
  const typename V::Vec highA = V::Table(pair.highA);
  const typename V::Vec lowB = V::Table(pair.lowB);
  const typename V::Vec highB = V::Table(pair.highB);
  const unsigned char* a = text + pair.offsetA;
  const unsigned char* b = text + pair.offsetB;
  return ScanBlocks<V>(at, size, pair.offsetB, a, [&](std::size_t i) {
    const typename V::Vec va = V::Load(a + i);
    const typename V::Vec vb = V::Load(b + i);
    const typename V::Vec keysA =
        V::And(V::Look(lowA, V::LowHalves(va)), V::Look(highA, V::HighHalves(va)));
    const typename V::Vec keysB =
        V::And(V::Look(lowB, V::LowHalves(vb)), V::Look(highB, V::HighHalves(vb)));
    return V::NonZero(V::And(keysA, keysB));
  });
}

// One loop per key count and kind, so that the comparisons unroll.
template <class V, Fold F>
std::size_t FindPairFold(const PairKernel& pair, const unsigned char* text, std::size_t size,
                         std::size_t& at) {
  switch (pair.keyCount) {
    case 1:
      return FindPairKeys<V, 1, F>(pair, text, size, at);
    case 2:
      return FindPairKeys<V, 2, F>(pair, text, size, at);
    case 3:
      return FindPairKeys<V, 3, F>(pair, text, size, at);
    case 4:
      return FindPairKeys<V, 4, F>(pair, text, size, at);
    case 5:
      return FindPairKeys<V, 5, F>(pair, text, size, at);
    case 6:
      return FindPairKeys<V, 6, F>(pair, text, size, at);
    case 7:
      return FindPairKeys<V, 7, F>(pair, text, size, at);
    case 8:
      return FindPairKeys<V, 8, F>(pair, text, size, at);
    default:
      // Nine keys or more: the kernel pads them to sixteen with copies.
      return FindPairManyKeys<V, F>(pair, text, size, at);
  }
}

template <class V>
std::size_t FindPairWith(const PairKernel& pair, const unsigned char* text, std::size_t size,
                         std::size_t& at) {
  switch (pair.fold) {
    case Fold::None:
      return FindPairFold<V, Fold::None>(pair, text, size, at);
    case Fold::OneBit:
      return FindPairFold<V, Fold::OneBit>(pair, text, size, at);
    default:
      return FindPairFold<V, Fold::Two>(pair, text, size, at);
  }
}

// The positions of the block at text + i whose byte lies in the ranges.
template <class V>
struct RangeHits {
  RangeHits(const RangeKernel& ranges, const unsigned char* text) : text(text) {
    count = ranges.count;
    for (std::size_t r = 0; r < count; ++r) {
      lo[r] = V::Splat(ranges.lo[r]);
      width[r] = V::Splat(ranges.width[r]);
    }
  }
  typename V::Hits operator()(std::size_t i) const {
    const typename V::Vec v = V::Load(text + i);
    typename V::Hits hits = V::None();
    for (std::size_t r = 0; r < count; ++r) {
      hits = V::Or(hits, V::AtMost(V::SubBytes(v, lo[r]), width[r]));
    }
    return hits;
  }
  const unsigned char* text;
  std::size_t count;
  typename V::Vec lo[MaxVectorRanges];
  typename V::Vec width[MaxVectorRanges];
};

template <class V>
std::size_t FindInRangesWith(const RangeKernel& ranges, const unsigned char* text,
                             std::size_t size, std::size_t& at) {
  return ScanBlocks<V>(at, size, 0, text, RangeHits<V>(ranges, text));
}

template <class V>
std::size_t FindLastInRangesWith(const RangeKernel& ranges, const unsigned char* text,
                                 std::size_t from, std::size_t& end) {
  return ScanBlocksBack<V>(from, end, RangeHits<V>(ranges, text));
}

}  // namespace
}  // namespace regexp::detail::simd

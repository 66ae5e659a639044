// The seam between the prefilter's scans and its block kernels, which come
// in one width per file, each file compiled for its own instruction set:
// SSE2 (16 bytes, the x86-64 baseline), AVX2 (32) and AVX-512 (64), the
// wide ones run only on processors that have them. The arguments are plain
// bytes and counts, and a kernel file uses no inline function of the
// standard library, so that no copy of one compiled for a wider set can
// stand in for the baseline's at link time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Regexp/prefilter_select.h"

namespace regexp::detail::simd {

// A kernel's answer when its blocks hold no candidate.
inline constexpr std::size_t NoCandidate = ~std::size_t{0};

// How the keys of a pair scan compare a side: one byte (None); two bytes
// that differ in one bit, as a letter and its capital often do in their
// last byte, compared at once with that bit set on both (OneBit); or two
// bytes compared apart (Two).
enum class Fold : std::uint8_t { None, OneBit, Two };

// A pair scan for the kernels: per key the four bytes its comparisons use,
// for each side the byte and the second byte, or under OneBit the byte
// with the bit set and the bit.
struct PairKernel {
  std::size_t offsetA = 0, offsetB = 0;
  std::size_t keyCount = 0;  // 1 to MaxVectorKeys
  Fold fold = Fold::None;
  std::uint8_t keys[MaxVectorKeys][4] = {};
  // Beyond eight keys, the sixteen keys' bytes each repeated over a widest
  // block (the keys past keyCount repeat the first), which the kernel
  // compares with as they are: splatting 64 vectors on every call would
  // cost a short search more than its scan.
  // They start on a boundary of WideBlock, so that no load of them spans
  // two cache lines (which made the kernel's speed depend on where the
  // allocator put them, by up to a fifth). The storage is shared by the
  // copies of a kernel and never changes once made, so `wideKeys` stays
  // valid in each copy.
  std::shared_ptr<const std::uint8_t[]> wideStorage;
  const std::uint8_t* wideKeys = nullptr;  // MaxVectorKeys * 4 * WideBlock bytes
  static constexpr std::size_t WideBlock = 64;
  // Three to eight keys, for the kernels that can look bytes up in a table
  // of sixteen (AVX2, AVX-512): key k's bit in a table by low and by high
  // half of each byte it accepts at either side. A byte at a side holds
  // the bit in both of its halves' entries when it may be that side of the
  // key; a start holds it at both sides when it may begin the key. With one
  // byte per side this is the key itself; with two (a letter in either
  // case) a few more starts stop, never fewer. Each table of sixteen is
  // repeated over the widest block, as the kernels load it.
  bool nibbles = false;
  std::uint8_t lowA[64] = {}, highA[64] = {}, lowB[64] = {}, highB[64] = {};
};

// A byte-set scan for the kernels: each range as its low end and its width
// (hi - lo).
struct RangeKernel {
  std::size_t count = 0;  // 1 to MaxVectorRanges
  std::uint8_t lo[MaxVectorRanges] = {};
  std::uint8_t width[MaxVectorRanges] = {};
};

// Each width's kernels, as FindPair, FindInRanges and FindLastInRanges in
// prefilter_simd.h describe them, but answering NoCandidate for none.
namespace sse2 {
std::size_t FindPair(const PairKernel& pair, const unsigned char* text, std::size_t size,
                     std::size_t& at);
std::size_t FindInRanges(const RangeKernel& ranges, const unsigned char* text, std::size_t size,
                         std::size_t& at);
std::size_t FindLastInRanges(const RangeKernel& ranges, const unsigned char* text,
                             std::size_t from, std::size_t& end);
}  // namespace sse2
namespace avx2 {
std::size_t FindPair(const PairKernel& pair, const unsigned char* text, std::size_t size,
                     std::size_t& at);
std::size_t FindInRanges(const RangeKernel& ranges, const unsigned char* text, std::size_t size,
                         std::size_t& at);
std::size_t FindLastInRanges(const RangeKernel& ranges, const unsigned char* text,
                             std::size_t from, std::size_t& end);
}  // namespace avx2
namespace avx512 {
std::size_t FindPair(const PairKernel& pair, const unsigned char* text, std::size_t size,
                     std::size_t& at);
std::size_t FindInRanges(const RangeKernel& ranges, const unsigned char* text, std::size_t size,
                         std::size_t& at);
std::size_t FindLastInRanges(const RangeKernel& ranges, const unsigned char* text,
                             std::size_t from, std::size_t& end);
}  // namespace avx512

}  // namespace regexp::detail::simd

// The choice of the prefilter's block kernels: the widest the build and
// the processor have (up to a cap the tests set), each scan handing what a
// wide kernel leaves (a text shorter than its block) to the narrower ones.
// Here too the translation of a scan into the kernels' plain arguments.
#include "Regexp/prefilter_simd.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <vector>

#include "Regexp/cpu.h"
#include "Regexp/prefilter_simd_kernels.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
// MSVC does not define __SSE2__, so its own macros are tested too: x64 always has SSE2, and 32-bit
// builds report it as level 2 or more.
#define VELMORA_PREFILTER_SSE2 1
#endif

namespace regexp::detail::simd {
namespace {

// Shared by the whole process. The highest enumerator stands for no cap. Relaxed order is enough
// because no other data is published through it.
std::atomic<Width> cap{Width::Avx512};

// Asks for the widest first, since a processor may have both. Without the wide kernels the answer
// is Sse2, so no scan is sent to a width that has no case in the switches below.
Width Detect() {
#ifdef VELMORA_WIDE_KERNELS
  if (HasAvx512()) return Width::Avx512;
  if (HasAvx2()) return Width::Avx2;
#endif
  return Width::Sse2;
}

// Whether x and y differ in one bit at most.
bool OneBitApart(std::uint8_t x, std::uint8_t y) {
  const unsigned d = x ^ y;
  // d & (d - 1) clears the lowest set bit, so it is zero for equal bytes and for a single
  // differing bit: 0x4B and 0x6B give d = 0x20 and pass, 0x41 and 0x62 give 0x23, which leaves
  // 0x22, and fail.
  return (d & (d - 1)) == 0;
}

// One fold serves all keys, so it is the most general that some key needs: a single side whose
// bytes differ in several bits forces Two on the whole kernel.
Fold FoldOf(const PairScan& pair) {
  Fold fold = Fold::None;
  for (const PairKey& key : pair.keys) {
    if (key.a1 == key.a2 && key.b1 == key.b2) continue;
    if (!OneBitApart(key.a1, key.a2) || !OneBitApart(key.b1, key.b2)) return Fold::Two;
    fold = Fold::OneBit;
  }
  return fold;
}

// The four bytes a key's comparisons use under `fold`, as PairKernel holds
// them.
std::array<std::uint8_t, 4> KeyBytes(const PairKey& key, Fold fold) {
  if (fold != Fold::OneBit) return {key.a1, key.a2, key.b1, key.b2};
  // The kernel ORs the bit into the text byte and compares once: for 0x4B and 0x6B the bit is 0x20
  // and the compared byte 0x6B, which only those two become. A side that accepts one byte gets bit
  // 0, so the OR changes nothing there.
  const auto bitA = static_cast<std::uint8_t>(key.a1 ^ key.a2);
  const auto bitB = static_cast<std::uint8_t>(key.b1 ^ key.b2);
  return {static_cast<std::uint8_t>(key.a1 | bitA), bitA, static_cast<std::uint8_t>(key.b1 | bitB),
          bitB};
}

// Runs kernel(width, at) from the active width down to the baseline until
// one finds a candidate or the blocks (each reaching `reach` bytes past its
// start) cover the text.
template <class Kernel>
std::optional<std::size_t> FromWidest(std::size_t size, std::size_t& at, std::size_t reach,
                                      const Kernel& kernel) {
  // The counter is an int so that it can fall below zero and end the loop. With 40 bytes and no
  // reach, the 64-byte kernel leaves `at` alone and the 32-byte one covers everything in two
  // overlapping blocks.
  for (auto w = static_cast<int>(ActiveWidth()); w >= 0; --w) {
    const std::size_t found = kernel(static_cast<Width>(w), at);
    if (found != NoCandidate) return found;
    // The subtraction is unsigned, so `at` must not pass `size`. With `reach` bytes or fewer left,
    // no further start has its loads inside the text.
    if (size - at <= reach) break;
  }
  return std::nullopt;
}

}  // namespace

Width WidestWidth() {
  // Initialised on the first call, once even with several threads, so the processor is not queried
  // for each search.
  static const Width widest = Detect();
  return widest;
}

void LimitWidth(Width widest) {
  cap.store(widest, std::memory_order_relaxed);
}

void ForceBaseline(bool on) {
  LimitWidth(on ? Width::Sse2 : Width::Avx512);
}

Width ActiveWidth() {
  // Relies on the enumerators running from narrowest to widest: a cap above what the processor has
  // cannot select a kernel it lacks.
  return std::min(cap.load(std::memory_order_relaxed), WidestWidth());
}

#ifdef VELMORA_PREFILTER_SSE2

bool Available() {
  return true;
}

RangeKernel RangesOf(std::span<const ByteRange> ranges) {
  RangeKernel kernel;
  kernel.count = ranges.size();
  for (std::size_t i = 0; i < kernel.count; ++i) {
    kernel.lo[i] = ranges[i].lo;
    // Holds hi - lo, so that one unsigned comparison tests both ends: for 0x30 to 0x39 it is 9;
    // 0x35 - 0x30 = 5 fits, while 0x2F - 0x30 wraps to 0xFF and does not.
    kernel.width[i] = static_cast<std::uint8_t>(ranges[i].hi - ranges[i].lo);
  }
  return kernel;
}

std::optional<std::size_t> FindInRanges(const RangeKernel& ranges, const unsigned char* text,
                                        std::size_t size, std::size_t& at) {
  return FromWidest(size, at, 0, [&](Width width, std::size_t& from) {
    switch (width) {
#ifdef VELMORA_WIDE_KERNELS
      case Width::Avx512:
        return avx512::FindInRanges(ranges, text, size, from);
      case Width::Avx2:
        return avx2::FindInRanges(ranges, text, size, from);
#endif
      default:
        return sse2::FindInRanges(ranges, text, size, from);
    }
  });
}

std::optional<std::size_t> FindLastInRanges(const RangeKernel& ranges, const unsigned char* text,
                                            std::size_t from, std::size_t& end) {
  // From the widest kernel down, each taking what the wider one left (fewer
  // positions than its block).
  for (auto w = static_cast<int>(ActiveWidth()); w >= 0; --w) {
    std::size_t found = NoCandidate;
    switch (static_cast<Width>(w)) {
#ifdef VELMORA_WIDE_KERNELS
      case Width::Avx512:
        found = avx512::FindLastInRanges(ranges, text, from, end);
        break;
      case Width::Avx2:
        found = avx2::FindLastInRanges(ranges, text, from, end);
        break;
#endif
      default:
        found = sse2::FindLastInRanges(ranges, text, from, end);
        break;
    }
    if (found != NoCandidate) return found;
    // A kernel that scanned without a hit has moved `end` to `from`; one whose block was too wide
    // left it unchanged, and the next narrower one tries the same positions.
    if (end == from) break;
  }
  return std::nullopt;
}

// Expects 1 to MaxVectorKeys keys. The fold is set before the keys are copied, because it decides
// the form of their bytes. Three to eight keys also get look-up tables, and nine or more are
// padded and spread over whole blocks.
PairKernel KernelOf(const PairScan& pair) {
  PairKernel kernel;
  kernel.offsetA = pair.offsetA;
  kernel.offsetB = pair.offsetB;
  kernel.keyCount = pair.keys.size();
  kernel.fold = FoldOf(pair);
  for (std::size_t k = 0; k < kernel.keyCount; ++k) {
    const std::array<std::uint8_t, 4> bytes = KeyBytes(pair.keys[k], kernel.fold);
    std::copy(bytes.begin(), bytes.end(), kernel.keys[k]);
  }
  if (kernel.keyCount >= 3 && kernel.keyCount <= 8) {
    kernel.nibbles = true;
    for (std::size_t k = 0; k < kernel.keyCount; ++k) {
      // Each key owns one bit of the table bytes, hence the limit of eight. Key 1 with byte 0x4B
      // sets bit 1 in lowA[0x0B] and highA[4]; the bit survives the kernel's AND only where both
      // halves have it.
      const auto bit = static_cast<std::uint8_t>(1U << k);
      const PairKey& key = pair.keys[k];
      for (const std::uint8_t a : {key.a1, key.a2}) {
        kernel.lowA[a & 0x0F] |= bit;
        kernel.highA[a >> 4] |= bit;
      }
      for (const std::uint8_t b : {key.b1, key.b2}) {
        kernel.lowB[b & 0x0F] |= bit;
        kernel.highB[b >> 4] |= bit;
      }
    }
    for (std::uint8_t* table : {kernel.lowA, kernel.highA, kernel.lowB, kernel.highB}) {
      // Byte shuffles look up within each 16-byte lane, so every lane of a wider vector needs its
      // own copy of the table.
      for (std::size_t i = 16; i < 64; ++i) table[i] = table[i % 16];
    }
  }
  // Beyond eight, the kernels test all sixteen: the rest repeat the first.
  if (kernel.keyCount > 8) {
    // A repeated key changes no result, since the hits of all keys are ORed.
    for (std::size_t k = kernel.keyCount; k < MaxVectorKeys; ++k) {
      std::copy(kernel.keys[0], kernel.keys[0] + 4, kernel.keys[k]);
    }
    constexpr std::size_t block = PairKernel::WideBlock;
    std::shared_ptr<std::uint8_t[]> storage(new std::uint8_t[MaxVectorKeys * 4 * block + block]);
    const auto address = reinterpret_cast<std::uintptr_t>(storage.get());
    // The spare block allocated above leaves room for this alignment. The outer remainder makes an
    // already aligned address skip 0 bytes instead of a whole block.
    std::uint8_t* wide = storage.get() + (block - address % block) % block;
    for (std::size_t k = 0; k < MaxVectorKeys; ++k) {
      for (std::size_t j = 0; j < 4; ++j) {
        // FindPairManyKeys computes the same (k * 4 + j) * block position, so the two must change
        // together.
        std::fill_n(wide + (k * 4 + j) * block, block, kernel.keys[k][j]);
      }
    }
    kernel.wideKeys = wide;
    // wideKeys points into this buffer, so the kernel has to own it; the move does not change the
    // buffer's address.
    kernel.wideStorage = std::move(storage);
  }
  return kernel;
}

std::optional<std::size_t> FindPair(const PairKernel& kernel, const unsigned char* text,
                                    std::size_t size, std::size_t& at) {
  // offsetB is the larger offset and so the reach: with 100 bytes and offsetB 5, the starts end
  // before 95.
  return FromWidest(size, at, kernel.offsetB, [&](Width width, std::size_t& from) {
    switch (width) {
#ifdef VELMORA_WIDE_KERNELS
      case Width::Avx512:
        return avx512::FindPair(kernel, text, size, from);
      case Width::Avx2:
        return avx2::FindPair(kernel, text, size, from);
#endif
      default:
        return sse2::FindPair(kernel, text, size, from);
    }
  });
}

#else

bool Available() {
  return false;
}

RangeKernel RangesOf(std::span<const ByteRange>) {
  return {};
}

// Leaves `at` untouched, which tells the caller that nothing was scanned.
std::optional<std::size_t> FindInRanges(const RangeKernel&, const unsigned char*, std::size_t,
                                        std::size_t&) {
  return std::nullopt;
}

std::optional<std::size_t> FindLastInRanges(const RangeKernel&, const unsigned char*,
                                            std::size_t, std::size_t&) {
  return std::nullopt;
}

PairKernel KernelOf(const PairScan&) {
  return {};
}

std::optional<std::size_t> FindPair(const PairKernel&, const unsigned char*, std::size_t,
                                    std::size_t&) {
  return std::nullopt;
}

#endif

RangeKernel RangesOf(const ByteSet& set) {
  // The qualified name is needed: unqualified, the call would find this overload itself.
  const std::vector<ByteRange> ranges = detail::RangesOf(set);
  return ranges.size() <= MaxVectorRanges ? RangesOf(std::span<const ByteRange>(ranges))
                                          : RangeKernel{};
}

}  // namespace regexp::detail::simd

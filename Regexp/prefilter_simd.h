// The prefilter's block kernels: many text positions tested at once for a
// byte in a few ranges, or for a pair of bytes at two offsets, with SSE2 or,
// chosen at run time, AVX2 or AVX-512. They only find candidates; the
// caller checks them, and scans one byte at a time what they leave: a text
// shorter than one block (and its reach).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "Regexp/prefilter_select.h"
#include "Regexp/prefilter_simd_kernels.h"

namespace regexp::detail::simd {

// Whether this build has block kernels at all (SSE2 on x86-64); without
// them every scan runs one byte at a time.
bool Available();

// The kernels' vector widths, narrowest first: SSE2 (16 bytes, the
// baseline), AVX2 (32) and AVX-512 (64).
enum class Width : std::uint8_t { Sse2, Avx2, Avx512 };

// The widest kernels that the build and the processor have.
Width WidestWidth();

// Caps the kernels the scans run at `widest`, for the whole process: for
// tests, which run every width the processor has, and for comparing them.
// Scans already running finish with the kernels they took.
void LimitWidth(Width widest);

// LimitWidth(Width::Sse2) when on, no cap when off.
void ForceBaseline(bool on);

// The kernels the scans run: the widest the build and the processor have,
// up to the cap.
Width ActiveWidth();

// The kernels' form of byte ranges (at most MaxVectorRanges, such as a
// plan's), and of a pair scan with keys (at most MaxVectorKeys): made once
// per pattern, so that a search spends nothing on them.
RangeKernel RangesOf(std::span<const ByteRange> ranges);
PairKernel KernelOf(const PairScan& pair);
// A set's bytes as the kernels' ranges, when they make at most
// MaxVectorRanges of them; a kernel of no range (count 0) otherwise, and for
// an empty set.
RangeKernel RangesOf(const ByteSet& set);

// The first position p >= at whose byte lies in one of the ranges. Scans
// whole blocks only, the last one ending with the text: returns nullopt when
// they hold no candidate, with `at` moved to the first position not scanned
// (the end of the text, unless the text is shorter than a block).
std::optional<std::size_t> FindInRanges(const RangeKernel& ranges, const unsigned char* text,
                                        std::size_t size, std::size_t& at);

// The last position p, from <= p < end, whose byte lies in one of the
// ranges. Scans whole blocks only, the last one beginning at `from`:
// returns nullopt when they hold no candidate, with `end` moved to the
// lowest position scanned (`from`, unless fewer than a block's positions
// lie between them).
std::optional<std::size_t> FindLastInRanges(const RangeKernel& ranges, const unsigned char* text,
                                            std::size_t from, std::size_t& end);

// The first position p >= at whose bytes at p + offsetA and p + offsetB form
// one of the kernel's keys. A block is scanned only when its loads stay in
// the text, so `at` stops at size - offsetB at most; as FindInRanges
// otherwise. A candidate may lie past the last place a literal fits; the
// caller decides.
std::optional<std::size_t> FindPair(const PairKernel& kernel, const unsigned char* text,
                                    std::size_t size, std::size_t& at);

}  // namespace regexp::detail::simd

// The choice of scan for a prefilter: from the literals or first bytes every
// match begins with, which bytes to look for and at which offsets, judged by
// how often each byte occurs in text; or none when no scan would pay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Regexp/prefilter_literals.h"

namespace regexp::detail {

// The bytes a text may hold at the two tested offsets of a candidate, one
// (byte, byte) combination per key; a1 == a2 (b1 == b2) where a side
// accepts one byte.
struct PairKey {
  std::uint8_t a1, a2, b1, b2;
};

struct ByteRange {
  std::uint8_t lo, hi;
};

// How candidates are found: memchr for one byte, a byte set (as a few
// ranges tested many bytes at a time, or a table), a pair of bytes at two
// offsets (a few keys tested many bytes at a time, or a table), or memchr
// for the rarest byte that every literal holds at the same offset (falling
// back to the pair).
enum class Scan : std::uint8_t { Byte, ByteSet, Pair, Rare };

// Whether a block scan may test this many keys or ranges at once; beyond
// it a table look-up per byte is cheaper. Sixteen keys (eight words under
// (?i), one of them with an s, which has a third spelling) still read
// several times faster by 32 or 64 bytes at a time than by the table, and
// about as fast by 16.
inline constexpr std::size_t MaxVectorKeys = 16;
inline constexpr std::size_t MaxVectorRanges = 4;

// A pair of offsets and the keys a candidate's bytes there must form.
struct PairScan {
  std::size_t offsetA = 0, offsetB = 0;  // offsetA < offsetB
  std::vector<PairKey> keys;             // when few enough to test at once, else empty
  std::vector<std::uint64_t> pairs;      // 65536 bits, (byte at A) << 8 | (byte at B)

  bool InPairs(unsigned char a, unsigned char b) const {
    const unsigned index = static_cast<unsigned>(a) << 8 | b;
    return (pairs[index >> 6] >> (index & 63) & 1) != 0;
  }
};

// How many pairs of offsets a pair scan keeps, best estimate first: the scan
// measures on the text which one stops least often, since a byte rare in
// text in general can be common in one text.
inline constexpr std::size_t MaxPairScans = 4;

struct ScanPlan {
  Scan scan = Scan::Byte;
  std::uint8_t byte = 0;          // Scan::Byte
  ByteSet set{};                  // Scan::ByteSet: the bytes at offset 0
  std::vector<ByteRange> ranges;  // Scan::ByteSet: the same set as ranges, when few
  // Scan::Pair, and Scan::Rare when it gives way: the pairs of offsets by
  // estimated rarity, each using an offset the earlier ones do not.
  std::vector<PairScan> pairScans;
  std::uint8_t rareByte = 0;   // Scan::Rare: the literals' rarest shared byte
  std::size_t rareOffset = 0;  // Scan::Rare: its offset in each literal
  std::size_t minLength = 0;   // of the literals; 1 for a first-byte set
  std::uint32_t share = 0;     // estimated share of positions it stops at, in 65536ths
  // Scan::Byte and Scan::ByteSet: some byte begins a character beyond ASCII
  // (D0 for Cyrillic), which a text in its script holds at most characters.
  bool leadBytes = false;

  bool InSet(unsigned char c) const { return Contains(set, c); }
};

// A chosen scan with the literals its candidates are checked against.
struct Selection {
  ScanPlan plan;
  // Pattern order when exact; else merged (a literal another one covers is
  // dropped) and possibly cut shorter. None for a first-byte set.
  std::vector<Literal> literals;
  bool exact = false;
  bool verify = false;  // a candidate must be checked against `literals`
};

// The estimated share of text positions that hold a byte of the set, in
// 65536ths, from byte frequencies in prose.
std::uint32_t EstimatedShare(const ByteSet& set);

// The set's bytes as ranges of consecutive values, lowest first.
std::vector<ByteRange> RangesOf(const ByteSet& set);

// None when there is nothing to scan for, or when candidates would be so
// common that a DFA stepping every byte does as well (exact literal lists
// are kept whatever their share, since they need no second pass).
std::optional<Selection> SelectScan(MatchStarts starts);

}  // namespace regexp::detail

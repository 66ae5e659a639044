// A scan for the places where a match can begin, derived from the program,
// that skips text far faster than stepping an automaton one byte at a time:
// memchr/memmem for a required literal prefix, a two-case scan for a prefix
// under (?i), a small set of literal alternatives, or a rare required first
// byte. It only narrows the search: every position where a non-empty match of
// the program begins is reported; a reported position may begin none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Regexp/syntax/prog.h"

namespace regexp::detail {

class Prefilter {
 public:
  // None when the program can match the empty string, or when no scan would
  // skip enough text to pay for itself (almost any byte can begin a match).
  static std::optional<Prefilter> Build(const Prog& prog);

  // The first position >= from at which a match may begin (its first byte),
  // or std::string_view::npos when there is none. from <= text.size().
  std::size_t Next(std::string_view text, std::size_t from) const;

  // True when the program is exactly a literal or an alternation of
  // literals, with no empty-width condition: the match beginning at a
  // position is then decided by MatchLengthAt, without running the program.
  bool Exact() const;

  // For an exact prefilter: the length in bytes of the match the program
  // gives when anchored at pos (the first alternative in pattern order that
  // matches there, or the longest one when longest is set), or -1 for none.
  int MatchLengthAt(std::string_view text, std::size_t pos, bool longest) const;

 private:
  // A byte string whose positions may each accept a second byte (the other
  // ASCII case under (?i)): text byte c fits position i when it equals
  // bytes[i] or other[i]; other[i] == bytes[i] where there is no choice.
  struct Literal {
    std::string bytes;
    std::string other;
    bool folded = false;  // some position accepts two bytes
  };
  // The bytes that a text may hold at the two tested offsets of a
  // candidate, one (byte, byte) combination per key.
  struct PairKey {
    std::uint8_t a1, a2, b1, b2;
  };
  struct ByteRange {
    std::uint8_t lo, hi;
  };
  // How candidates are found: memchr for one byte, a byte set (as a few
  // ranges tested 16 bytes at a time, or a table), a pair of bytes at two
  // offsets (a few keys tested 16 bytes at a time, or a table), or memchr
  // for the rarest byte of a single literal (falling back to the pair).
  enum class Scan : std::uint8_t { Byte, ByteSet, Pair, Rare };

  // The walk over the program that finds the literals or first bytes.
  class Builder;

  Prefilter() = default;
  static std::optional<Prefilter> FromLiterals(std::vector<Literal> literals, bool exact);
  static std::optional<Prefilter> FromFirstBytes(const std::array<std::uint64_t, 4>& set);
  static PairKey KeyOf(const Literal& lit, std::size_t a, std::size_t b);
  void UseByteSet(const std::array<std::uint64_t, 4>& set);
  bool InSet(unsigned char c) const { return (set_[c >> 6] >> (c & 63) & 1) != 0; }
  bool InPairs(unsigned char a, unsigned char b) const {
    const unsigned index = static_cast<unsigned>(a) << 8 | b;
    return (pairs_[index >> 6] >> (index & 63) & 1) != 0;
  }
  bool LiteralAt(const Literal& lit, const unsigned char* text, std::size_t size,
                 std::size_t pos) const;
  bool Accept(const unsigned char* text, std::size_t size, std::size_t pos) const;
  std::size_t NextByteSet(const unsigned char* text, std::size_t size, std::size_t from) const;
  std::size_t NextPair(const unsigned char* text, std::size_t size, std::size_t from) const;
  std::size_t NextRare(const unsigned char* text, std::size_t size, std::size_t from) const;

  Scan scan_ = Scan::Byte;
  bool exact_ = false;
  std::uint8_t byte_ = 0;                  // Scan::Byte
  std::array<std::uint64_t, 4> set_{};     // Scan::ByteSet: the bytes at offset 0
  std::vector<ByteRange> ranges_;          // Scan::ByteSet: the same set as ranges
  std::size_t offsetA_ = 0, offsetB_ = 0;  // Scan::Pair: offsetA_ < offsetB_
  std::vector<PairKey> keys_;              // Scan::Pair, when few enough to test at once
  std::uint8_t rareByte_ = 0;              // Scan::Rare: the literal's rarest byte
  std::size_t rareOffset_ = 0;             // Scan::Rare: its offset in the literal
  std::vector<std::uint64_t> pairs_;       // Scan::Pair: 65536 bits, (byte at A) << 8 | (byte at B)
  std::vector<Literal> literals_;          // in pattern order; none for a first-byte set
  bool verify_ = false;                    // a candidate must be checked against literals_
  std::size_t minLength_ = 0;              // of the literals; 1 for a first-byte set
};

}  // namespace regexp::detail

// What every non-empty match of a program begins with, found by a walk from
// the program's start: a short list of literals (each position accepting one
// byte, or two for an ASCII letter in either case), or else the set of bytes
// a match can begin with. The prefilter's selection decides how to scan.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Regexp/syntax/prog.h"

namespace regexp::detail {

// 256 bits, one per byte value.
using ByteSet = std::array<std::uint64_t, 4>;

inline void Insert(ByteSet& set, unsigned b) {
  set[b >> 6] |= std::uint64_t{1} << (b & 63);
}

inline bool Contains(const ByteSet& set, unsigned b) {
  return (set[b >> 6] >> (b & 63) & 1) != 0;
}

// A byte string whose positions may each accept a second byte (the other
// ASCII case under (?i)): text byte c fits position i when it equals
// bytes[i] or other[i]; other[i] == bytes[i] where there is no choice.
struct Literal {
  std::string bytes;
  std::string other;
  bool folded = false;  // some position accepts two bytes
};

// The beginnings of the program's matches.
struct MatchStarts {
  enum class Kind : std::uint8_t {
    None,        // a match can be empty, or begin with almost anything
    Literals,    // every match begins with one of `literals`
    FirstBytes,  // every match begins with a byte of `firstBytes`
  };
  Kind kind = Kind::None;
  // In pattern order. Exact when the program is nothing but these literals
  // (no condition, nothing after them): the first that fits at a position
  // is then the match there.
  std::vector<Literal> literals;
  bool exact = false;
  ByteSet firstBytes{};
};

// Walks the program from its start. Literals are preferred; when they are
// too many (loops and classes multiply the paths), shorter ones are tried,
// and then the first bytes.
MatchStarts FindMatchStarts(const Prog& prog);

}  // namespace regexp::detail

// What every non-empty match of a program begins with, found by a walk from
// the program's start: a short list of literals (each character accepting
// one or two choices, such as both cases of a letter), or else the set of
// bytes a match can begin with. The prefilter's selection decides how to
// scan.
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

// A byte string whose characters may each accept a second character of the
// same length in UTF-8 (the other case under (?i), or another member of a
// small class): text fits character [i, j) when its bytes there equal
// bytes[i, j) or other[i, j); other == bytes where there is no choice.
// lead[i] != 0 marks the bytes that begin a character: MixedLead where the
// character's two spellings differ in more than one byte, so that text
// taking some bytes from each could spell a third character (the second
// bytes of `р` and `Р` differ, and so do their first ones). Position by
// position the two strings also give a looser test, which scans use: byte c
// fits position i when it is bytes[i] or other[i].
inline constexpr char PlainLead = '\1';
inline constexpr char MixedLead = '\2';

struct Literal {
  std::string bytes;
  std::string other;
  std::string lead;
  bool folded = false;  // some character accepts two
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

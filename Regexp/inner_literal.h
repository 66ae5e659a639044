// A literal that every match holds after a part of the pattern that can
// never read the literal's first byte (`\w+@\w+\.com`: `@` after `\w+`).
// Such a search finds the literal first, reads backwards from it to where
// the match can start, and leaves the rest to the forward search from there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Regexp/ascii_run.h"
#include "Regexp/dfa.h"
#include "Regexp/prefilter.h"
#include "Regexp/syntax/ast.h"
#include "Regexp/syntax/prog.h"

namespace regexp::detail {

struct InnerLiteral {
  std::string literal;
  Prog reversedPrefix;  // the pattern before the literal, reversed
  Prefilter scan;       // finds the literal
  // The part after the literal cannot read its first byte either: a search
  // anchored where a match may start then stops at the next copy at the
  // latest, so each candidate start can be tried on its own.
  bool bounded = false;
  // The literal ends the pattern. The part before it stops at the first
  // copy of the literal's first byte, so a match from a candidate start
  // ends where that copy of the literal does: no forward reading is needed.
  bool last = false;
  // The part before the literal is one run of an ASCII-only class, in
  // groups or not (`([0-9]+):`, `\w+@`): the start from a copy is then
  // where the members before it begin, told by a look-up per byte.
  std::optional<AsciiRun> asciiRun;
};

// A copy of the literal and the smallest start from which the part before
// it reaches it (outcome Match); NoMatch when no match begins at or after
// the search's start, Failed when the DFA gave up.
struct InnerHit {
  Dfa::Outcome outcome;
  int start = -1;
  std::size_t literalAt = 0;
};

// The first literal of the top-level sequence of the simplified tree that
// is case-sensitive and whose prefix cannot read its first byte; none when
// there is no such literal, or when the pattern begins with it (the
// prefilter serves that case). New nodes go into `tree`.
std::optional<InnerLiteral> FindInnerLiteral(Tree& tree, const Node* simplified);

// Where the forward search for the leftmost match may start instead of pos:
// NoMatch when no match begins at or after pos, Failed when the DFA gave up
// (the caller then searches from pos).
//
// Why the result is exact. Let P be the part before the literal L. P never
// reads L's first byte, so in any match starting at s the copy of L it uses
// is the first occurrence of L at or after s. Take p, the first occurrence
// at or after pos. A match starting at some s <= p therefore uses the copy
// at p, and P matches [s, p). The reverse scan from p finds the smallest
// such s that is >= pos; no match starts in [pos, s), so the leftmost-first
// search from s returns what the search from pos would. When P matches no
// [s, p), no match starts at or before p: the scan moves on to the next
// occurrence, reading backwards only down to p + 1, so that no byte is read
// backwards twice and the whole search stays linear.
//
// When the literal is bounded, the caller may instead try a search anchored
// at the start: if it fails, no match starts at or before the copy (each
// would need the same part after it), and it goes on from the copy's next
// byte. Each anchored search stops at the next copy of the literal's first
// byte after its own copy, so no byte is read more than a few times.
//
// Copies that fail close together cost more than a DFA reading the text:
// after InnerMissesToCheck of them fewer than InnerMissDistance bytes apart
// on average, the search gives up (Failed) and the caller reads on with the
// DFA.
InnerHit InnerStart(const InnerLiteral& inner, Dfa& reversedPrefix, std::string_view text,
                    std::size_t pos);

// How one operation's searches through the inner literal have fared. Where
// the candidate start is mostly the search's own start (`[^,]*,` over CSV,
// `[^\n]*\n`, whose matches follow one another), the literal skips nothing
// and the backward reading from it reads each match twice: after
// InnerStartsToCheck candidates, three in four of them there, the operation
// leaves its searches to the DFA, whose tries from the search's start read
// each match once.
struct InnerTally {
  std::int64_t found = 0;    // candidate starts found
  std::int64_t atStart = 0;  // those at the search's start
  bool gaveWay = false;
  void Note(bool atSearchStart) {
    ++found;
    if (atSearchStart) ++atStart;
    if (found >= InnerStartsToCheck && 4 * atStart >= 3 * found) gaveWay = true;
  }
  static constexpr std::int64_t InnerStartsToCheck = 32;
};

inline constexpr std::size_t InnerMissesToCheck = 8;
inline constexpr std::size_t InnerMissDistance = 256;

// Whether `misses` failed copies over `distance` bytes are too dense.
bool TooDense(std::size_t misses, std::size_t distance);

}  // namespace regexp::detail

// A literal that ends the pattern after a part that may read its bytes
// (`[a-zA-Z]+ing`, `\w+ment`). Every match ends with a copy of the
// literal, and any start from which the part before the literal reaches a
// copy makes a match: a match test finds the copies and reads backwards
// from each, instead of reading the whole text before the first match
// forwards; where one run of a class comes before the literal, so does a
// search for the match's bounds (SuffixStart).
#pragma once

#include <array>
#include <cstddef>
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

struct SuffixLiteral {
  std::string literal;
  // Read backwards from `readFrom` bytes after the start of a copy: the
  // pattern before the literal from the copy's start, or, when conditions
  // follow the literal (`\w+eth\b`), the whole pattern from its end, so
  // that the reading tests them.
  Prog reversedPrefix;
  std::size_t readFrom = 0;
  Prefilter scan;  // finds the literal
  // What comes before the literal is one repetition of a class with no
  // upper bound, with conditions only around it (`\w+eth\b`): searches
  // for the match's bounds may then start from the literal too (see
  // SuffixStart).
  bool runBefore = false;
  // When the part before is that one run alone, of a class of ASCII
  // characters only, and nothing follows the literal (`[a-zA-Z]+ing`,
  // `\w+ment`): the class's members and how many the run needs. A copy
  // then ends a match exactly when that many members come before it (down
  // to where the search began), which a look-up per byte tells with no
  // backward reading by the DFA; the smallest start is where those members
  // begin.
  std::optional<AsciiRun> asciiRun;
};

// The last literal of the top-level sequence of the simplified tree, when
// only conditions (`\b`, `$`) may follow it, it is case-sensitive and
// something comes before it; none otherwise.
std::optional<SuffixLiteral> FindSuffixLiteral(Tree& tree, const Node* simplified);

// Whether a match begins at or after pos: Match or NoMatch, or Failed when
// the copies turn out a poor way to tell (the caller then reads forwards
// from pos).
//
// Why the answer is exact. A match [s, e) with s >= pos holds the literal
// at e - |literal| >= pos (only conditions, which read no character, may
// follow it), and the part before it matches [s, e - |literal|). The
// backward reading from a copy at p finds whether the part before matches
// some [s, p) with s >= pos (or the whole pattern some [s, p + |literal|)),
// reading the character after where it starts for the conditions that look
// at it. A match exists exactly when that holds for some copy.
//
// Copies the part before does not reach cost a backward reading each, which
// may go far back (`x[a-z]*ing` over long runs of letters): once they fail
// closely together (TooDense), or the backward readings add up to more than
// SuffixBackPerByte times the distance scanned, the search gives up, so
// that the whole test stays linear.
Dfa::Outcome SuffixMatchTest(const SuffixLiteral& suffix, Dfa& reversedPrefix,
                             std::string_view text, std::size_t pos);
// SuffixMatchTest for a suffix with asciiRun, which reads no DFA.
Dfa::Outcome SuffixMatchTestAfterRun(const SuffixLiteral& suffix, std::string_view text,
                                     std::size_t pos);

// For a suffix with runBefore: the smallest start of a match at or after
// pos (outcome Match), found from the first copy of the literal that some
// match ends with; NoMatch when none; Failed when the copies turn out a
// poor way to tell (as for SuffixMatchTest).
//
// Why the start is the leftmost match's. Let p be that first copy and s
// the smallest start of a match ending with it. A match [s', e) that
// begins before s ends with a later copy c: [s', c) is then one run of the
// class, and so is [s', p) within it, longer than [s, p); the conditions
// around the run hold at s' and p as they do for the matches that begin
// or end there. So [s', p + |literal|) matches too, and s would not be the
// smallest.
struct SuffixStartHit {
  Dfa::Outcome outcome;
  int start = -1;
};
SuffixStartHit SuffixStart(const SuffixLiteral& suffix, Dfa& reversed, std::string_view text,
                           std::size_t pos);

// How one operation's searches for bounds through the suffix have fared: a
// search whose copies give up reads on with the DFA; once more than one in
// four have given up (after a few), the operation leaves them all to it.
struct SuffixTally {
  std::int64_t found = 0;
  std::int64_t failed = 0;
  bool gaveWay = false;
  void Note(bool failedNow) {
    (failedNow ? failed : found) += 1;
    if (failed >= SuffixFailuresToCheck && 4 * failed > found + failed) gaveWay = true;
  }
  static constexpr std::int64_t SuffixFailuresToCheck = 4;
};

inline constexpr std::int64_t SuffixBackPerByte = 4;
inline constexpr std::int64_t SuffixBackAllowance = 1024;

}  // namespace regexp::detail

// The single entry through which every search runs: it picks the executor
// (literal scan, lazy DFA, bounded backtracker, or the matching machine that
// all of them must agree with), and the compile-time facts they need.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Regexp/dfa.h"
#include "Regexp/prefilter.h"
#include "Regexp/record.h"
#include "Regexp/regexp.h"
#include "Regexp/syntax/ast.h"

namespace regexp::detail {

// What a record keeps for the executors besides its program: the prefilter
// and the literal, made at compile time; and, made on first use (by whichever
// thread searches first) so that compiling stays quick, the character classes
// of the DFAs and the program of the reversed pattern (for finding where a
// match starts). The simplified syntax tree is kept until then.
class SearchPlan {
 public:
  SearchPlan(Tree tree, const Node* simplified, const Prog& prog);

  std::optional<Prefilter> prefilter;
  std::string literal;  // the text of every match when the pattern is one literal, else empty

  const RuneClasses& classes() const;
  const Prog& reverse() const;

  static const SearchPlan& Of(const Regexp& re) { return *RecordOf(re).plan; }

 private:
  void build() const;

  const Prog* prog_;
  mutable std::once_flag built_;
  mutable std::optional<Tree> tree_;
  const Node* simplified_;
  mutable Prog reverse_;
  mutable std::optional<RuneClasses> classes_;
};

// Searches the text from byte `pos` (0 <= pos <= length; conditions at pos
// look at the text before it) and returns the leftmost match's first `ncap`
// positions. The text is the reader when there is one, else the byte list
// when present (an empty present list counts), else the string; with a
// reader, pos is 0. ncap is 0 (an empty list on a match: only "does it
// match" is answered) or even; counts above the program's slots, and odd
// ones, are widened with -1, and a negative count acts as 0. No match, a
// text longer than MaxTextSize, or pos outside the text: nullopt, without
// reading the text. A reader's text ends at its first error.
std::optional<Positions> doExecute(const Regexp& re, RuneReader* reader,
                                   std::optional<std::span<const std::uint8_t>> bytes,
                                   std::string_view str, int pos, int ncap);

}  // namespace regexp::detail

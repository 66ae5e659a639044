// The single entry through which every search runs: it picks the executor
// (literal scan, lazy DFA, bounded backtracker, or the matching machine that
// all of them must agree with), and the compile-time facts they need.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Regexp/class_run.h"
#include "Regexp/dfa.h"
#include "Regexp/inner_literal.h"
#include "Regexp/machine.h"
#include "Regexp/onepass.h"
#include "Regexp/prefilter.h"
#include "Regexp/record.h"
#include "Regexp/regexp.h"
#include "Regexp/suffix_literal.h"
#include "Regexp/syntax/ast.h"

namespace regexp::detail {

// What a record keeps for the executors besides its program: the prefilter
// and the literal, made at compile time; and, made on first use (by whichever
// thread searches first) so that compiling stays quick, the character classes
// of the DFAs, the program of the reversed pattern (for finding where a
// match starts), the required inner literal when the pattern has one and
// no prefilter serves it, the backtracker's ASCII sets of the program, and
// the class runs of a pattern made of them. The simplified syntax tree is
// kept until then. The one-pass table waits for the first search that wants
// groups.
class SearchPlan {
 public:
  // Which executor a single search goes to first, chosen once per plan so
  // that a match test jumps straight to one small function of its kind.
  enum class Route : std::uint8_t {
    Unbuilt,    // not known until the parts made on first use are built
    Literals,   // the literal scan answers alone
    ClassRuns,  // the class runs answer, unless they give way
    Other,      // everything else, through a scratch
  };

  SearchPlan(Tree tree, const Node* simplified, const Prog& prog);

  std::optional<Prefilter> prefilter;
  std::string literal;  // the text of every match when the pattern is one literal, else empty

  const RuneClasses& classes() const;
  const Prog& reverse() const;
  const InnerLiteral* inner() const;
  // The literal that ends the pattern, for match tests and, where one run
  // of a class comes before it, searches for bounds; null when there is an
  // inner literal or a prefilter that sees more than first bytes, which
  // serve such searches better.
  const SuffixLiteral* suffix() const;
  const Backtracker::AsciiSets& asciiSets() const;
  // The class runs when the pattern is made of runs of character classes
  // (see ClassRun) and they search for its matches; null otherwise.
  const ClassRun* classRun() const {
    // Read in line: every single search asks first.
    if (route() == Route::Unbuilt) build();
    return classRunUsable_;
  }
  // Unbuilt until build() has run; it also tells that the parts are built.
  Route route() const { return route_.load(std::memory_order_acquire); }
  // The class runs whenever the pattern is made of them, also where its
  // inner literal finds the matches: they then still give the groups.
  const ClassRun* classRunShape() const;
  // The one-pass table of the program, made on the first search that wants
  // groups; null when the program is not one-pass.
  const OnePass* onePass() const;

  static const SearchPlan& Of(const Regexp& re) { return *RecordOf(re).plan; }

  // Builds the parts made on first use, once; the accessors call it.
  void build() const;

 private:
  const Prog* prog_;
  mutable std::once_flag built_;
  mutable std::optional<Tree> tree_;
  const Node* simplified_;
  mutable Prog reverse_;
  mutable std::optional<RuneClasses> classes_;
  mutable std::optional<InnerLiteral> inner_;
  mutable std::optional<SuffixLiteral> suffix_;
  mutable Backtracker::AsciiSets asciiSets_;
  mutable std::optional<ClassRun> classRun_;
  mutable const ClassRun* classRunUsable_ = nullptr;  // what classRun() answers
  mutable std::atomic<Route> route_{Route::Unbuilt};
  mutable std::once_flag onePassBuilt_;
  mutable std::optional<OnePass> onePass_;
};

// The scratch one operation searches with: a machine (which keeps the DFAs
// and the backtracker beside it) leased from the record's cache when a search
// first needs one, reused by every search of the operation, and handed back
// when the operation ends. Searches that need no machine take none.
class Scratch {
 public:
  explicit Scratch(const Record& rec) : rec_(&rec) {}
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  Machine& machine();
  // How the operation's tries from match starts have fared so far.
  Dfa::StartTally& starts() { return starts_; }
  // How the operation's class runs have fared so far.
  ClassRun::Tally& classRuns() { return classRuns_; }
  // How the operation's searches through the inner literal have fared.
  InnerTally& inners() { return inners_; }
  // How the operation's searches from the literal that ends the pattern
  // have fared.
  SuffixTally& suffixes() { return suffixes_; }

 private:
  const Record* rec_;
  std::unique_ptr<Machine> m_;
  Dfa::StartTally starts_;
  ClassRun::Tally classRuns_;
  InnerTally inners_;
  SuffixTally suffixes_;
};

// Searches a text in memory from byte `pos` (0 <= pos <= length; conditions
// at pos look at the text before it) for the leftmost match and writes its
// first caps.size() positions to caps: none only answers whether there is a
// match; counts above the program's slots, and odd ones, are widened with -1.
// No match, a text longer than MaxTextSize, or pos outside the text: false,
// without reading the text.
bool Execute(const Record& rec, Scratch& scratch, std::string_view text, int pos,
             std::span<int> caps);

// After a search from some position found a non-empty match ending at pos,
// finds the matches that the searches after it would find, each from where
// the one before ended, as long as the class runs or tries from match starts
// answer for them alone (see Dfa::searchByStarts): up to ahead.size() of
// them, all non-empty, written to ahead. Returns how many; `exhausted` tells that no
// match lies beyond the last one written (or beyond pos). Used by the
// operations that take every match, to spare each match a whole search's
// set-up.
std::size_t SearchAhead(const Record& rec, Scratch& scratch, std::string_view text, int pos,
                        std::span<MatchBounds> ahead, bool& exhausted);

inline std::string_view AsView(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Execute for a single search with positions returned as a list: the text is
// the reader when there is one (then pos is 0 and the machine reads it as far
// as needed; the text ends at its first error), else the byte list when
// present (an empty present list counts), else the string. ncap is the count
// of positions (a negative one acts as 0: an empty list on a match).
std::optional<Positions> doExecute(const Regexp& re, RuneReader* reader,
                                   std::optional<std::span<const std::uint8_t>> bytes,
                                   std::string_view str, int pos, int ncap);

}  // namespace regexp::detail

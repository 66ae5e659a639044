// Patterns made of runs of character classes, such as `\w+`, `[a-z]{3,8}`,
// `.{1000}`, `\p{L}*?` or `\w+\s+\w+`: one class repeated, or several one
// after another where no class shares a character with the next. Every
// match is then a run of each class in turn, so the leftmost one is found by
// one membership test per character, with no automaton, no machine and
// nothing to set up per search.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "Regexp/alphabet.h"
#include "Regexp/ascii_block.h"
#include "Regexp/match_bounds.h"
#include "Regexp/prefilter.h"
#include "Regexp/prefilter_simd_kernels.h"
#include "Regexp/syntax/ast.h"
#include "Regexp/syntax/prog.h"

namespace regexp::detail {

class ClassRun {
 public:
  // None unless the simplified pattern is a sequence of repetitions of
  // single characters (a class, a dot or one character), each X, X*, X+,
  // X?, X{n}, X{n,} or X{n,m}, greedy or not, with no condition but a `\b`
  // before them, and maybe another after them (see wordStart_); and, when
  // there are several, each needs one character at least and shares none
  // with the next. Groups may enclose whole repetitions, outside any
  // repetition, as in `(\w+) of (\w+)` or `([0-9]{4})-([0-9]{2})`. The
  // characters each accepts are those its reading instruction accepts
  // (`classes` are the program's).
  static std::optional<ClassRun> Find(const Node* simplified, const Prog& prog,
                                      const RuneClasses& classes);

  // How the runs have fared over one operation's searches. Where most runs
  // read fail to begin a match and lie close together (`[A-Za-z]{8,13}` or
  // `\s+[A-Z][a-z]+` over prose), the lazy DFA, which reads every byte
  // alike, is faster: the search then gives way to it.
  struct Tally {
    std::int64_t failed = 0;   // runs that began no match
    std::int64_t found = 0;    // matches
    std::int64_t scanned = 0;  // bytes read
    bool gaveWay = false;
  };
  enum class Outcome : std::uint8_t { Match, NoMatch, GaveWay };
  enum ByteKind : std::uint8_t { NotMember, IsMember, Decode };

  // The leftmost match beginning at or after pos (0 <= pos <= text size),
  // leftmost-longest when `longest` is set: Match with its bounds in start
  // and end, NoMatch, or GaveWay (from then on for the tally's operation)
  // with start where the search must go on: no match begins before it.
  // `skip`, the pattern's prefilter when it has one, takes the search from
  // one place where a match can begin to the next. With `anyEnd`, for a
  // caller that only asks whether there is a match, the last run stops at
  // the fewest characters it needs: end is then that of the shortest match
  // from start. When caps holds more than the bounds, a match's groups are
  // written to it from entry 2 on, as Groups gives them.
  Outcome Search(std::string_view text, int pos, bool longest, Tally& tally, int& start, int& end,
                 const Prefilter* skip = nullptr, bool anyEnd = false,
                 std::span<int> caps = {}) const;

  // The successive matches from pos, each searched for from where the one
  // before ended, as Search finds them one by one (same tally, no groups,
  // not anyEnd): up to out.size() of them, written to out; returns how
  // many. It stops before a match that is empty and at a search that gave
  // way, which the caller then leaves to its own search; `exhausted` tells
  // that no match lies beyond the last one written. One call spares each
  // match of a dense text (a word, a run of ideographs) the calls and
  // set-up of a whole Search.
  std::size_t SearchAhead(std::string_view text, int pos, bool longest, Tally& tally,
                          const Prefilter* skip, std::span<MatchBounds> out, bool& exhausted) const;

  // Whether a match begins exactly at start (0 <= start <= text size), with
  // Search's rules for `longest` and `anyEnd`; its end in end, and, when
  // caps holds more than the bounds, its groups from entry 2 on as Groups
  // gives them. Reads the runs from start only, each up to its most.
  bool MatchAt(std::string_view text, int start, bool longest, bool anyEnd, int& end,
               std::span<int> caps) const;

  // The run a search of several starts from (see lead_): 0, the first,
  // unless a later one is far rarer.
  std::size_t Lead() const { return lead_; }
  // The estimated share of a text's positions that hold a member of the
  // lead run's class, in 65536ths (as Prefilter::Share), when there is a
  // lead.
  std::uint32_t LeadShare() const { return leadShare_; }

  // The groups' positions of the match [start, end) that Search found, in
  // caps from entry 2 on, for as many entries as the program has slots; a
  // group the pattern never reaches is left as it is.
  void Groups(std::string_view text, int start, int end, std::span<int> caps) const;

 private:
  // One class and how many of its characters in a row.
  struct Run {
    explicit Run(const Inst& reading);
    // Whether the character at p (p < size) is a member; its width in width.
    bool MemberAt(const unsigned char* data, int size, int p, int& width) const;
    bool Contains(Rune r) const;
    // Whether no member lies beyond ASCII.
    bool asciiOnly() const { return bytes[RuneSelf] == NotMember; }

    Inst inst;  // the reading instruction, whose rule decides membership
    int min = 0;
    int max = 0;         // -1 for no bound
    bool fewer = false;  // the repetition prefers fewer characters
    // The most characters the run takes, as a limit for reading it.
    int most() const { return max < 0 ? INT_MAX : max; }
    // What each byte says of the character it begins: an ASCII character
    // that is not a member (NotMember), one that is (IsMember), or the lead
    // of a longer sequence, or none, which must be decoded (Decode).
    std::array<std::uint8_t, 256> bytes{};
    AsciiBlock block;  // the ASCII members, sixteen bytes at a time
    // A run of at least LongRunMin members of a class with none beyond
    // ASCII: its first `min` members are looked for 64 bytes at a time.
    bool longRuns = false;
    // For an instruction that holds ranges: the members of the Basic
    // Multilingual Plane, one bit each. Above it, and for the other
    // instructions, the instruction's own rule.
    std::vector<std::uint64_t> plane;
  };

  // The most characters the last run takes: as many as it can, up to its
  // most; one that prefers fewer takes its fewest, unless the mode wants the
  // longest match; a caller that asks only whether there is a match (anyEnd)
  // takes the fewest.
  int LastLimit(bool longest, bool anyEnd) const;

  // Writes the places between runs (see slots_) to the groups' entries of
  // caps, from entry 2 on.
  void WriteGroups(std::span<const int> places, std::span<int> caps) const;

  ClassRun(std::vector<Run> runs, std::vector<int> slots)
      : runs_(std::move(runs)), slots_(std::move(slots)) {}
  // Chooses lead_ (see there), or none.
  void ChooseLead();
  // The first position from p at which run.min members follow one another
  // (for a run with longRuns), or size.
  static int LongRunStart(const Run& run, const unsigned char* data, int size, int p);
  // Search, with the most characters the last run takes in `lastLimit`.
  Outcome SearchOne(std::string_view text, int pos, int lastLimit, Tally& tally, int& start,
                    int& end, const Prefilter* skip) const;
  // The search of the runs' kind: SearchOne for one run, SearchFromLead
  // where a run leads, SearchSequence otherwise; with Keep, a sequence's
  // places between runs are written to places.
  template <bool Keep>
  Outcome SearchRuns(std::string_view text, int pos, int lastLimit, Tally& tally, int& start,
                     int& end, const Prefilter* skip, int* places) const;
  // Search for a caller that wants the groups (caps holds more than the
  // bounds).
  Outcome SearchWithGroups(std::string_view text, int pos, bool longest, Tally& tally, int& start,
                           int& end, const Prefilter* skip, std::span<int> caps) const;
  // Notes one search's outcome in the tally.
  static void Count(Tally& tally, Outcome outcome, int size, int pos, int start, int end);
  // With Keep, a match's places between runs (see slots_) are written to
  // places, one more than there are runs; Ascii when ascii_ holds. This and
  // SearchFromLead are read in line into both their callers, Search and
  // SearchAhead, so that neither pays a call with arguments on the stack.
  template <bool Keep, bool Ascii>
  [[gnu::always_inline]] Outcome SearchSequence(std::string_view text, int pos, int lastLimit,
                                                Tally& tally, int& start, int& end,
                                                const Prefilter* skip, int* places) const;
  // Moves p to the next member of the first run, or to the end. A member at
  // p, or behind one ASCII non-member (the space between two words), is
  // found in line; anything further by FarStart. Returns the width of the
  // member at p when it was decoded here, beyond ASCII, or else 0.
  int NextStart(std::string_view text, int& p, const Prefilter* skip) const;
  void FarStart(std::string_view text, int& p, const Prefilter* skip) const;
  // SearchSequence from the members of the lead run's class (see lead_).
  template <bool Keep>
  [[gnu::always_inline]] Outcome SearchFromLead(std::string_view text, int pos, int lastLimit,
                                                Tally& tally, int& start, int& end,
                                                int* places) const;
  // The first member of the lead run's class at or after at, or size.
  int NextLeadMember(const unsigned char* data, int size, int at) const;
  // The first member of run's class at or after at, or size, for a run of
  // ASCII members only; kernel holds them as ranges (none when too many).
  static int NextMember(const Run& run, const simd::RangeKernel& kernel, const unsigned char* data,
                        int size, int at);
  // Makes the runs those of a pattern between `\b` and, with wordEnd,
  // another `\b` (see wordStart_); false when they cannot be.
  bool BoundsByWords(bool wordEnd);
  // Search for runs between word boundaries: a try from each member of the
  // first class that begins a word.
  Outcome SearchByWords(std::string_view text, int pos, bool longest, Tally& tally, int& start,
                        int& end, const Prefilter* skip, bool anyEnd, std::span<int> caps) const;
  // MatchAt, with where the reading stopped in reach (the match's end when
  // there is one).
  bool ReadAt(std::string_view text, int start, bool longest, bool anyEnd, int& reach,
              std::span<int> caps) const;

  std::vector<Run> runs_;
  // A run after the first whose class is far rarer in text than the
  // first's (the capital of `\s+[A-Z][a-z]+\s+`, the @ of `\w+@\w+`), or
  // 0 for none. The runs up to it hold ASCII characters only, and those
  // before it share none with it: a search then looks for its members with
  // a block scan, and from each reads the runs before it backwards and the
  // rest forwards, where the first class alone would stop at almost every
  // word. Every match holds a member at the lead run's start, and the runs
  // before it, which hold no such member, lie after the member before: so
  // the first member from which the runs fit gives the leftmost match, and
  // the backward readings together pass each byte once.
  std::size_t lead_ = 0;
  std::uint32_t leadShare_ = 0;
  // No run has a member beyond ASCII: a sequence is then searched by code
  // that never decodes (SearchSequence with Ascii).
  bool ascii_ = false;
  simd::RangeKernel leadKernel_;  // the lead class's members, as ranges
  // For each slot of the program, the place between runs it records (0 the
  // match's start, k the start of run k, runs_.size() its end), or -1 for a
  // group the pattern never reaches.
  std::vector<int> slots_;
  // The pattern is `\b` and then the runs (wordStart_), and `\b` after
  // them (wordEnd_), where the first run's class (and the last's) holds
  // word characters only and every run needs one: a match begins exactly
  // where a word begins with a member of the first class, and ends where
  // its last run, read whole, leaves no word character behind it. Only a
  // try from such a place can match; one that fails leaves the word to the
  // next try.
  bool wordStart_ = false;
  bool wordEnd_ = false;
  simd::RangeKernel startKernel_;  // the first class's members, as ranges
};

}  // namespace regexp::detail

// The lazy DFA: a deterministic automaton whose states are built from the
// program on demand, while a search runs, and kept in a bounded cache. It
// answers "does it match", "where does the leftmost match end" (forward) and
// "where does it start" (backward from that end), with exactly the results of
// the breadth-first machine, at one table look-up per byte of valid UTF-8
// text (texts that are not valid UTF-8 are read a character at a time).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Regexp/alphabet.h"
#include "Regexp/match_bounds.h"
#include "Regexp/prefilter.h"
#include "Regexp/prefilter_simd.h"
#include "Regexp/syntax/prog.h"
#include "Regexp/utf8_steps.h"

namespace regexp::detail {

// Memory limit of one DFA's state cache: states, their instruction lists,
// their transition rows and what their escapes learnt (Escape) together stay
// below this many bytes (as counted by the cache, including an allowance for
// the hash table's nodes). A full cache is emptied and refilled; a DFA that
// has to empty it again before it has scanned ten bytes per state it held
// gives up for good, and its searches go to the machine. A DFA reads bytes;
// the first text it finds not to be valid UTF-8 gives it a second cache,
// with the same limit, that reads characters.
// Its UTF-8 reader keeps the nodes it has met besides (a few kilobytes for
// common texts; at most about 2.5 MB for a program with thousands of rune
// classes over text that uses every block of the code space). Each idle
// machine of a record owns at most two DFAs (forward and backward), so a
// record needs at most four times this per thread searching with it, plus
// scratch of about 20 bytes per instruction (at most MaxDfaInstructions).
inline constexpr std::size_t DfaCacheBytes = std::size_t{2} << 20;

// Most character classes a DFA that reads characters works with: every state
// holds one transition per class, and a wider alphabet would leave room for
// too few states. (Reading bytes, a state holds at most 256.)
inline constexpr std::size_t MaxRuneClasses = 2048;

// Largest program a DFA is built for: a state may list most of the program,
// and a larger one would leave room for a few dozen states at most.
inline constexpr std::size_t MaxDfaInstructions = DfaCacheBytes / 128;

// Bytes that anchored tries (Dfa::searchByTries) may read per byte of text
// they pass, beyond their allowance, before the machine takes over.
inline constexpr std::int64_t TryBytesPerByte = 32;

// How a DFA of the reversed program should read. Backwards, a character's
// class is known only once its lead byte is read, so the partly read states
// are told apart by the low digits read so far; with many rune classes (a
// class such as \p{L}) there are so many of them that their rows no longer
// stay in the processor's caches, and decoding characters is faster.
inline constexpr std::size_t MaxRuneClassesReadBackwardsByBytes = 256;

// Where a forward search may skip to while no match is under way: the record's
// prefilter, or else its literal prefix (every match begins with it); and,
// for a pattern whose every match begins at a line start (`(?m)^...`), only
// the places after a line feed, found by memchr, where the prefilter or the
// prefix must then also be found.
struct StartSkip {
  const Prefilter* prefilter = nullptr;
  std::string_view prefix;
  bool lineStarts = false;

  bool active() const { return prefilter != nullptr || !prefix.empty() || lineStarts; }
  // The first position >= from where a match can begin; npos for none.
  std::size_t next(std::string_view text, std::size_t from) const;
};

// The kinds of context before a start position that the start states tell
// apart: the beginning of the text, of a line, after a word character, after
// any other character.
inline constexpr std::size_t ContextTextStart = 0;
inline constexpr std::size_t ContextLineStart = 1;
inline constexpr std::size_t ContextWord = 2;
inline constexpr std::size_t ContextOther = 3;

inline std::size_t ContextOf(Rune before) {
  if (before == NoRune) return ContextTextStart;
  if (before == '\n') return ContextLineStart;
  return IsWordChar(before) ? ContextWord : ContextOther;
}

class Dfa {
 public:
  // Malformed is internal: a search that meets text that is not valid UTF-8
  // is handed to the character-level reading and never reports it.
  enum class Outcome { NoMatch, Match, Failed, Malformed };
  // What the DFA steps by: bytes (the table look-up per byte), or decoded
  // characters (any text; the fallback for texts that are not valid UTF-8).
  enum class Reading { Bytes, Runes };
  struct Result {
    Outcome outcome;
    int pos;  // Match: the end (forward) or the start (reverse) of the match
  };

  // A DFA over `prog` (which must outlive it). `longest` selects
  // leftmost-longest instead of leftmost-first; `skip`, when active, is used
  // whenever a forward search is back at its start state.
  Dfa(const Prog& prog, const RuneClasses& classes, bool longest, StartSkip skip = {},
      std::size_t budget = DfaCacheBytes, Reading reading = Reading::Bytes);

  bool longest() const { return longest_; }
  // Whether the DFA gave up on unanchored searches, and on anchored ones (the
  // two are given up apart: a large bounded repeat needs new states at every
  // position only while every position may begin a match).
  bool failed() const { return failed_; }
  bool failedAnchored() const { return failedAnchored_; }
  // How often the caches were emptied to make room, and the bytes they hold now.
  std::uint64_t resets() const;
  std::size_t cacheBytes() const;
  // Whether a search met text that is not valid UTF-8 and read it by characters.
  bool readRunes() const { return runes_ != nullptr; }
  // Whether the skip to where a match can begin rests, its skips having
  // turned out too short to pay.
  bool skipResting() const { return skipResting_; }

  // Between these two, every search reads the same text (one operation's):
  // an escape then remembers how far its state's bytes went, and a later
  // escape of that state from within that stretch starts where it ended,
  // instead of reading it again (each search of `.*[^A-Z]|[A-Z]` over a
  // run of capitals reads the rest of the run).
  void rememberText() { memo_.on = true; }
  void forgetText() { memo_ = {}; }

  // Searches text from pos (conditions at pos look at the text before it) for
  // the leftmost match, which must begin at pos when anchored, and returns
  // where it ends; with firstOnly, the first match found of any kind ends the
  // search (only whether there is one counts).
  Result searchForward(std::string_view text, int pos, bool anchored, bool firstOnly);

  // The leftmost match from pos found by anchored searches from each position
  // in turn (where the skip allows one to begin), for when unanchored
  // searches have given up: the first try that matches gives the match. The
  // tries may read the same text more than once; when they have read more
  // than `allowance` bytes plus TryBytesPerByte per byte they have passed,
  // they stop with Failed and `start` says where the search must go on (no
  // match begins before it), so that the time stays linear.
  struct Span {
    Outcome outcome;
    int start;
    int end;
  };
  Span searchByTries(std::string_view text, int pos, bool firstOnly, std::int64_t allowance);
  // Bytes read by the searches so far, and the part of them that escapes
  // passed (see Escape).
  std::int64_t scanned() const;
  std::int64_t escaped() const { return escaped_; }

  // How anchored tries from the starts of matches have fared over one
  // operation: when most of them fail, scanning for the end and reading back
  // to the start costs less, and the tries stop for the rest of it.
  struct StartTally {
    std::int64_t found = 0;
    std::int64_t missed = 0;
    std::int64_t missedBytes = 0;  // bytes the failed tries read
    std::int64_t passed = 0;       // bytes passed where no match could begin
    bool open = false;             // set once the operation has found a match
    bool stopped = false;          // set by a try that could not finish
    // Tries pay while most succeed and matches lie close together: across
    // long stretches without one, the forward scan's loop is faster. They
    // begin after an operation's first match, so a single search never
    // makes them.
    bool worthIt() const {
      return open && !stopped && missed <= 2 * found + 8 && missedBytes <= missLimit() &&
             passed <= 16 * found + 4096;
    }
    std::int64_t missLimit() const { return 64 * found + 4096; }
    // How many more bytes failed tries may read.
    std::int64_t missAllowance() const {
      return std::max<std::int64_t>(missLimit() - missedBytes, 0);
    }
  };

  // The leftmost match from pos found by an anchored search from each
  // position whose first byte can begin a match (where the skip, when it
  // serves, allows one to begin): on texts where matches lie close together
  // this takes one forward pass per match and none backwards. Failed, with
  // `start` where the search must go on (no match begins before it), when
  // the tally says the tries do not pay, or when a try cannot finish: text
  // the bytes cannot tell (not valid UTF-8), or a try that would read more
  // than the tally allows failed tries to read (it may be about to fail).
  Span searchByStarts(std::string_view text, int pos, StartTally& tally);

  // The successive matches from pos that searchByStarts finds one by one,
  // each from where the one before ended: up to out.size() of them, written
  // to out; returns how many. It stops before an empty match and where a
  // search fails, which the caller then leaves to its own search;
  // `exhausted` tells that no match lies beyond the last one written. One
  // call spares each match of a dense text (a lexer's tokens) a call's
  // set-up.
  std::size_t searchAheadByStarts(std::string_view text, int pos, StartTally& tally,
                                  std::span<MatchBounds> out, bool& exhausted);

  // For a DFA of a reversed program, always leftmost-longest: reads text
  // backwards from end down to pos and returns the smallest start from which
  // the reversed program matches up to end. With `earliest`, it may stop at
  // the first start it meets instead (the largest, most often), for callers
  // that only ask whether there is one.
  Result searchReverse(std::string_view text, int pos, int end, bool earliest = false);

 private:
  // searchByStarts, which after each match asks `more(start, end)` whether
  // to go on from its end; the match it does not go on from is returned.
  template <class More>
  Span searchByStartsThen(std::string_view text, int pos, StartTally& tally, More more);
  // A state's transition row value: (row << 1) | special, where row is the
  // offset of the state's row in trans_; Unknown for a transition not yet
  // computed. Special states stop the fast loop: a match behind them, no
  // path left, or (with a skip) the start state. A row holds one transition
  // per class, then the state's kind (below), which the fast loop reads to
  // go on through a match without leaving it, then the index of the state's
  // StateInfo in states_.
  static constexpr std::uint32_t Unknown = 0xFFFFFFFF;

  // Kinds of a state, in its row after the transitions: a match lies behind
  // it and paths are still alive (the scan only notes the match and reads
  // on), or anything else (the scan stops to look at the state). The kinds
  // that end a scan tell it so without the state's StateInfo.
  static constexpr std::uint32_t KindOther = 0;
  static constexpr std::uint32_t KindMatchedAlive = 1;
  static constexpr std::uint32_t KindDead = 2;        // no path left and no match behind it
  static constexpr std::uint32_t KindPartial = 3;     // a character partly read
  static constexpr std::uint32_t KindMatchedLast = 4;  // a match behind it and no path left

  // Stops the scan: the text is not valid UTF-8 (reading bytes only).
  static constexpr std::uint32_t MalformedValue = 0xFFFFFFFD;

  // A state: the machine's paths at a position between characters (node 0),
  // or such a state with a character partly read (the UTF-8 reader's node;
  // `base` is then the state before the character, else the state itself).
  struct StateInfo {
    const std::string* key;  // flags then instruction list, as stored in index_
    std::uint32_t flags;
    std::uint32_t node;
    std::uint32_t base;
  };

  // A list of instructions in priority order with a membership set over
  // every instruction visited, so that each is expanded once per position.
  struct Workq {
    std::vector<std::uint32_t> sparse;
    std::vector<std::uint32_t> dense;
    std::size_t visited = 0;
    std::vector<std::uint32_t> list;  // consuming, match and blocked instructions; marks

    void reset(std::size_t numInst);
    void clear() {
      visited = 0;
      list.clear();
    }
    bool contains(std::uint32_t pc) const {
      const std::uint32_t i = sparse[pc];
      return i < visited && dense[i] == pc;
    }
    void visit(std::uint32_t pc) {
      sparse[pc] = static_cast<std::uint32_t>(visited);
      dense[visited++] = pc;
    }
    void mark();
  };

  void expand(Workq& q, std::uint32_t pc, EmptyOp flags);
  void expandState(Workq& q, const StateInfo& s, EmptyOp flags);
  EmptyOp flagsBefore(const StateInfo& s, Rune c) const;
  bool matchesAtEnd(std::uint32_t value, Rune lookahead);
  std::uint32_t next(std::uint32_t value, Rune c, std::uint32_t cls, std::int64_t progress);
  std::uint32_t transition(std::uint32_t value, Rune c, std::int64_t progress);
  std::uint32_t nextByte(std::uint32_t value, unsigned char b, std::uint32_t cls, bool forward,
                         std::int64_t progress);
  std::uint32_t partial(std::uint32_t base, std::uint32_t node, std::int64_t progress);
  std::uint32_t intern(std::int64_t progress);
  Result forwardRunes(std::string_view text, int pos, bool anchored, bool firstOnly);
  Result forwardBytes(std::string_view text, int pos, bool anchored, bool firstOnly);
  // Ends with Failed when it reaches `stop` (at most the text's size) undecided.
  Result scanBytes(std::string_view text, int pos, int p, std::uint32_t v, bool firstOnly,
                   int stop) {
    return escaping_ ? scanBytesWith<true>(text, pos, p, v, firstOnly, stop)
                     : scanBytesWith<false>(text, pos, p, v, firstOnly, stop);
  }
  template <bool Escapes>
  Result scanBytesWith(std::string_view text, int pos, int p, std::uint32_t v, bool firstOnly,
                       int stop);
  Result reverseRunes(std::string_view text, int pos, int end);
  Result reverseBytes(std::string_view text, int pos, int end, bool earliest) {
    return escaping_ ? reverseBytesWith<true>(text, pos, end, earliest)
                     : reverseBytesWith<false>(text, pos, end, earliest);
  }
  template <bool Escapes>
  Result reverseBytesWith(std::string_view text, int pos, int end, bool earliest);
  Dfa& runes();
  // The start state of a search whose text before it ends in `before`
  // (NoRune at the beginning of the text): made once per kind of context.
  std::uint32_t start(bool anchored, Rune before, std::int64_t progress) {
    const std::size_t slot = (anchored ? 4 : 0) + ContextOf(before);
    const std::uint32_t value = starts_[slot];
    return value != Unknown ? value : makeStart(slot, progress);
  }
  std::uint32_t makeStart(std::size_t slot, std::int64_t progress);
  // The bytes that leave every anchored start with no path, marked: no
  // match begins at such a byte (always a whole character), whatever comes
  // before it. Worked out on first use; null when the cache had no room.
  const std::array<bool, 256>* deadStarts() {
    if (deadStartsTried_) return deadStarts_ ? &*deadStarts_ : nullptr;
    return findDeadStarts();
  }
  const std::array<bool, 256>* findDeadStarts();
  // The first byte at or after p that is not a dead start, or size.
  int pastDeadStarts(const unsigned char* data, int p, int size) const;
  // Whether the skip is used at this point of the reading, and what it gave.
  bool skipping(std::int64_t progress) const { return scanned_ + progress >= skipFrom_; }
  void noteSkip(std::size_t distance, std::int64_t progress);
  // Makes the states where the skip is taken stop the fast loop again
  // (wake) or no longer (rest), in every value that leads to them.
  void markSkipStates(bool wake);
  void wakeSkip() {
    if (skipResting_ && scanned_ >= skipFrom_) markSkipStates(true);
  }
  std::uint32_t settle(std::uint32_t flags, EmptyOp after, bool lastWord, std::int64_t progress);
  std::uint32_t cached(std::vector<std::uint32_t>& list, std::uint32_t flags,
                       std::int64_t progress);
  bool makeRoom(std::size_t cost, std::int64_t progress);
  void fail();
  // The state's StateInfo, whose index its row holds after its kind.
  const StateInfo& info(std::uint32_t value) const {
    return states_[trans_[(value >> 1) + numClasses_ + 1]];
  }
  // Whether the fast loop may read on after reaching the special state `value`.
  static bool readsOn(const std::uint32_t* trans, std::size_t numClasses, std::uint32_t value) {
    return value < MalformedValue && trans[(value >> 1) + numClasses] == KindMatchedAlive;
  }
  // The kind of the state `value` (neither Unknown nor MalformedValue).
  std::uint32_t kindOf(std::uint32_t value) const { return trans_[(value >> 1) + numClasses_]; }
  std::uint32_t* newRow();

  // A state that most bytes leave as it is, as `.*` is on all but a line
  // feed, or the unanchored start of `a.*b` on all but `a`, is passed by a
  // block scan for the bytes that leave it, once the fast loop has stayed in
  // it for EscapeAfter bytes in a row. The bytes that leave a state are
  // those whose transition is another state or not yet known; a state they
  // leave by more than MaxVectorRanges ranges of bytes, or whose scans stop
  // after a few bytes on the text at hand, is read byte by byte.
  struct Escape {
    enum Status : std::uint8_t { Unlearnt, Off, On };
    Status status = Unlearnt;
    std::uint8_t unsure = 0;   // tries put off while a transition was unknown
    std::uint16_t tries = 0;   // scans since the last check of their yield
    std::uint64_t passed = 0;  // bytes those scans passed
    simd::RangeKernel leaving;
  };
  static constexpr int EscapeAfter = 8;
  // Bytes read between checks of the escapes' yield while the fast loop
  // looks for states to escape, and while it does not.
  static constexpr std::int64_t EscapeProbe = 64 << 10;
  static constexpr std::int64_t EscapeRest = 1 << 20;
  template <bool Escapes>
  int readFast(const unsigned char* data, int p, int stop, bool firstOnly, std::uint32_t& cur,
               std::uint32_t& nv, std::uint32_t& cls, int& matchedBefore);
  // Every so many bytes read, whether the escapes passed enough of them to
  // pay for the fast loop's counting; the loop counts only while they do,
  // and tries them again after a longer stretch.
  void checkEscapes(std::int64_t progress = 0);
  // Where the fast loop in state `even` (a state's value without its flag
  // bit) goes on, at `from` or after it but not past stop: the first byte
  // from `from` on that may leave the state, as far as the block scan sees
  // (a stretch shorter than a block is left to the loop).
  int escape(const unsigned char* data, std::uint32_t even, int from, int stop);
  // The learnt escape of a state the loop may pass by one, or null; and a
  // scan's yield noted.
  Escape* escapeOf(std::uint32_t even);
  void notePassed(Escape& e, int passed);
  // The same backwards, for the reversed program: where the loop, reading
  // down from `end` (the byte before it next), goes on: the bytes from the
  // result up to end leave the state as it is, and the one before the
  // result may not (or the result is `from`).
  int escapeBack(const unsigned char* data, std::uint32_t even, int from, int end);
  template <bool Escapes>
  int readBack(const unsigned char* data, int pos, int x, std::uint32_t& cur, std::uint32_t& nv,
               std::uint32_t& cls, int& lastMatch, bool earliest);
  void learnEscape(Escape& e, std::uint32_t even);

  const Prog* prog_;
  const RuneClasses* classes_;
  std::size_t numClasses_;
  std::size_t rowSize_;  // numClasses_ transitions, the state's kind, its index in states_
  bool longest_;
  Reading reading_;
  StartSkip skip_;
  std::size_t budget_;
  EmptyOp startNeed_ = 0;  // conditions an expansion from the start may test
  bool testsWords_ = false;  // the program tests a word boundary somewhere
  bool failed_ = false;
  bool failedAnchored_ = false;
  bool anchoredSearch_ = false;  // the kind of the search under way

  std::unordered_map<std::string, std::uint32_t> index_;      // key -> value
  std::unordered_map<std::uint64_t, std::uint32_t> partial_;  // (base, node) -> value
  std::vector<StateInfo> states_;
  std::vector<std::uint32_t> trans_;
  std::size_t used_ = 0;
  std::array<std::uint32_t, 8> starts_;  // by anchoring and context before the start
  std::optional<std::array<bool, 256>> deadStarts_;
  // The bytes that are not dead starts, as ranges for the block scan, when
  // they make few enough of them (count 0 otherwise): a long stretch of
  // dead starts is passed by the scan.
  simd::RangeKernel liveStarts_;
  bool deadStartsTried_ = false;
  std::int64_t scanned_ = 0;             // bytes scanned by finished searches
  std::int64_t scannedAtReset_ = 0;
  std::uint64_t resets_ = 0;
  std::int64_t skipFrom_ = 0;  // bytes read (scanned_) from which the skip is used again
  std::int64_t skipCount_ = 0;
  std::int64_t skipDistance_ = 0;
  bool skipResting_ = false;  // the start states no longer stop the fast loop

  Workq q0_;
  Workq q1_;
  std::vector<std::uint32_t> stack_;
  std::vector<std::uint32_t> visitOrder_;
  std::string key_;

  std::vector<Escape> escapes_;  // by state, as states_; grown as states are tried
  // The stretch [from, to) of `data` that the last escape of `state` found
  // free of the bytes that leave it; only while `on` (see rememberText).
  struct EscapeMemo {
    bool on = false;
    const unsigned char* data = nullptr;
    std::uint32_t state = 0;
    int from = 0;
    int to = 0;
  };
  EscapeMemo memo_;
  bool escaping_ = true;          // the fast loop looks for states to escape
  std::int64_t escapeCheck_ = EscapeProbe;  // scanned_ at which checkEscapes runs next
  std::int64_t escapeFrom_ = 0;   // scanned_ at its last run
  std::int64_t escapePassed_ = 0;  // bytes the escapes passed since then
  std::int64_t escaped_ = 0;       // bytes the escapes passed in all

  std::unique_ptr<Utf8Forward> utf8Forward_;
  std::unique_ptr<Utf8Backward> utf8Backward_;
  std::unique_ptr<Dfa> runes_;  // made when a text is not valid UTF-8
};

}  // namespace regexp::detail

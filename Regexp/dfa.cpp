// The lazy DFA. A state is the machine's run queue at one position reduced to
// what decides the future: the ordered list of instructions that wait for a
// character, for the match or for an empty-width condition that cannot be
// judged yet, plus a few flag bits. Conditions that depend on the next
// character (end of line or text, word boundaries) stay pending in the state
// and are settled when that character is read, by expanding the list again
// with the conditions now known; expansion in list order keeps the machine's
// priority order, so leftmost-first results come out the same. (With a
// condition pending, a leftmost-first list holds every instruction visited,
// not only the waiting ones: see settle.)
#include "Regexp/dfa.h"

#include <algorithm>
#include <cstring>

#include "Regexp/unicode/unicode.h"

namespace regexp::detail {
namespace {

// Flag bits of a state, stored ahead of its instruction list in its key.
constexpr std::uint32_t FlagAfterMask = 0xFF;    // conditions known to hold at the position
constexpr std::uint32_t FlagLastWord = 1U << 8;  // the character before was a word character
constexpr std::uint32_t FlagMatched = 1U << 9;   // a match ended before the last character read
constexpr std::uint32_t FlagLoop = 1U << 10;     // a new match may still begin at every position
constexpr int NeedShift = 16;                    // conditions that pending instructions test

// Separates the groups of a leftmost-longest list, each holding the paths
// that began at one position (earliest first). Instruction 0 is never
// entered, so its index is free for this.
constexpr std::uint32_t Mark = 0;

// Bytes the cache counts for a hash table node beyond the key itself.
constexpr std::size_t NodeOverhead = 64;

// The transition of the state `even` (a state's value without its flag bit,
// twice the index of its row) on class cls. The row's address is found from
// the value with no shift, so that each byte's step waits for the load of the
// one before and for nothing else.
[[gnu::always_inline]] inline std::uint32_t Step(const std::uint32_t* trans, std::uint32_t even,
                                                 std::uint32_t cls) {
  const auto* column = reinterpret_cast<const unsigned char*>(trans + cls);
#if defined(__GNUC__)
  // Keeps the compiler from folding the column into the state's side of the
  // sum, which would put an addition back on the chain.
  asm("" : "+r"(column));
#endif
  return *reinterpret_cast<const std::uint32_t*>(column + 2 * std::size_t{even});
}

// The character that ends at byte `end` (0 < end), as the machine reads the
// context at a position.
Rune RuneBefore(const unsigned char* data, std::size_t end) {
  return data[end - 1] < RuneSelf ? data[end - 1] : utf8::DecodeLastRune(data, end).rune;
}

bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// The decoder's answer for the commonest multi-byte characters (two bytes,
// and three bytes away from the overlong and surrogate corners) without a
// call; any other sequence, valid or not, goes to the decoder.
utf8::Decoded DecodeAt(const unsigned char* data, std::size_t size, std::size_t p) {
  const unsigned char b0 = data[p];
  if (b0 >= 0xC2 && b0 <= 0xDF && p + 1 < size && IsContinuation(data[p + 1])) {
    return {(b0 & 0x1F) << 6 | (data[p + 1] & 0x3F), 2};
  }
  if (b0 >= 0xE1 && b0 <= 0xEF && b0 != 0xED && p + 2 < size && IsContinuation(data[p + 1]) &&
      IsContinuation(data[p + 2])) {
    return {(b0 & 0x0F) << 12 | (data[p + 1] & 0x3F) << 6 | (data[p + 2] & 0x3F), 3};
  }
  return utf8::DecodeRune(data, size, p);
}

// The same for the character that ends at byte `end` of text (end > 0).
utf8::Decoded DecodeBefore(const unsigned char* text, std::size_t end) {
  if (end >= 2 && IsContinuation(text[end - 1])) {
    const unsigned char b1 = text[end - 2];
    if (b1 >= 0xC2 && b1 <= 0xDF) return {(b1 & 0x1F) << 6 | (text[end - 1] & 0x3F), 2};
    if (end >= 3 && IsContinuation(b1)) {
      const unsigned char b0 = text[end - 3];
      if (b0 >= 0xE1 && b0 <= 0xEF && b0 != 0xED) {
        return {(b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (text[end - 1] & 0x3F), 3};
      }
    }
  }
  return utf8::DecodeLastRune(text, end);
}

// A stand-in for the character before or after a position, for the
// conditions there: only ASCII characters are newlines or word characters,
// so the byte next to the position decides.
Rune ContextRune(unsigned char b) {
  return b < RuneSelf ? b : RuneError;
}

// Where the character that ends at byte `end` begins, in text that is valid
// UTF-8 from `from` on (from <= end).
int CharacterStart(const unsigned char* data, int from, int end) {
  int q = end > from ? end - 1 : from;
  while (q > from && IsContinuation(data[q])) --q;
  return q;
}

// The length of the valid UTF-8 sequence that lead byte b begins.
int SequenceLength(unsigned char b) {
  return b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

std::uint32_t ListAt(const std::string& key, std::size_t i) {
  std::uint32_t pc;
  std::memcpy(&pc, key.data() + 4 * (i + 1), 4);
  return pc;
}

std::size_t ListSize(const std::string& key) {
  return key.size() / 4 - 1;
}

}  // namespace

std::size_t StartSkip::next(std::string_view text, std::size_t from) const {
  const auto scan = [&](std::size_t at) {
    return prefilter != nullptr ? prefilter->Next(text, at) : text.find(prefix, at);
  };
  if (!lineStarts) return scan(from);
  for (;;) {
    if (from > 0 && text[from - 1] != '\n') {
      const void* feed = std::memchr(text.data() + from, '\n', text.size() - from);
      if (feed == nullptr) return std::string_view::npos;
      from = static_cast<std::size_t>(static_cast<const char*>(feed) - text.data()) + 1;
    }
    if (prefilter == nullptr && prefix.empty()) return from;
    // A candidate of the scan that is not at a line start sends the search
    // on to the next line.
    const std::size_t at = scan(from);
    if (at == from || at == std::string_view::npos) return at;
    from = at;
  }
}

void Dfa::Workq::reset(std::size_t numInst) {
  sparse.assign(numInst, 0);
  dense.assign(numInst, 0);
  visited = 0;
  list.clear();
  list.reserve(numInst);
}

void Dfa::Workq::mark() {
  if (!list.empty() && list.back() != Mark) list.push_back(Mark);
}

Dfa::Dfa(const Prog& prog, const RuneClasses& classes, bool longest, StartSkip skip,
         std::size_t budget, Reading reading)
    : prog_(&prog),
      classes_(&classes),
      numClasses_(reading == Reading::Bytes ? classes.bytes().count() : classes.count()),
      rowSize_(numClasses_ + 2),
      longest_(longest),
      reading_(reading),
      skip_(skip),
      budget_(budget) {
  starts_.fill(Unknown);
  if (numClasses_ > MaxRuneClasses || prog.inst.size() > MaxDfaInstructions) {
    failed_ = true;
    failedAnchored_ = true;
    return;
  }
  q0_.reset(prog.inst.size());
  q1_.reset(prog.inst.size());
  for (const Inst& inst : prog.inst) {
    if (inst.op == InstOp::EmptyWidth &&
        (inst.arg & (EmptyWordBoundary | EmptyNoWordBoundary)) != 0) {
      testsWords_ = true;
    }
  }
  // Every condition on a path of empty steps from the start, whether or not
  // it holds: the start's expansion at a position may test any of them.
  std::vector<bool> seen(prog.inst.size(), false);
  stack_.assign(1, static_cast<std::uint32_t>(prog.start));
  while (!stack_.empty()) {
    const std::uint32_t pc = stack_.back();
    stack_.pop_back();
    if (pc == 0 || seen[pc]) continue;
    seen[pc] = true;
    const Inst& inst = prog.inst[pc];
    switch (inst.op) {
      case InstOp::Alt:
        stack_.push_back(inst.arg);
        stack_.push_back(inst.out);
        break;
      case InstOp::EmptyWidth:
        startNeed_ |= static_cast<EmptyOp>(inst.arg & 0xFF);
        stack_.push_back(inst.out);
        break;
      case InstOp::Nop:
      case InstOp::Capture:
        stack_.push_back(inst.out);
        break;
      default:
        break;
    }
  }
}

// Adds pc and every instruction reachable from it without reading a
// character, in the order of the machine's walk (preferred branch first).
// An empty-width instruction whose condition does not hold under `flags`
// stays in the list: its condition may hold once the next character is known.
void Dfa::expand(Workq& q, std::uint32_t pc, EmptyOp flags) {
  stack_.assign(1, pc);
  while (!stack_.empty()) {
    pc = stack_.back();
    stack_.pop_back();
    while (pc != 0 && !q.contains(pc)) {
      q.visit(pc);
      const Inst& inst = prog_->inst[pc];
      switch (inst.op) {
        case InstOp::Alt:
          stack_.push_back(inst.arg);
          pc = inst.out;
          continue;
        case InstOp::Nop:
        case InstOp::Capture:
          pc = inst.out;
          continue;
        case InstOp::EmptyWidth:
          if ((inst.arg & 0xFF & ~static_cast<std::uint32_t>(flags)) == 0) {
            pc = inst.out;
            continue;
          }
          q.list.push_back(pc);
          break;
        case InstOp::Fail:
          break;
        default:
          q.list.push_back(pc);
          break;
      }
      break;
    }
  }
}

// The state's paths expanded under the complete conditions at its position,
// followed (lowest priority, a group of its own) by a new path from the
// start when one may still begin there.
void Dfa::expandState(Workq& q, const StateInfo& s, EmptyOp flags) {
  q.clear();
  const std::size_t n = ListSize(*s.key);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t pc = ListAt(*s.key, i);
    if (pc == Mark) {
      q.mark();
    } else {
      expand(q, pc, flags);
    }
  }
  if ((s.flags & FlagLoop) != 0) {
    if (longest_) q.mark();
    expand(q, static_cast<std::uint32_t>(prog_->start), flags);
  }
}

// The conditions at a state's position once the character after it (c, or
// NoRune at the end of the text) is known.
EmptyOp Dfa::flagsBefore(const StateInfo& s, Rune c) const {
  auto flags = static_cast<EmptyOp>(s.flags & FlagAfterMask);
  if (c == '\n') {
    flags |= EmptyEndLine;
  } else if (c == NoRune) {
    flags |= EmptyEndLine | EmptyEndText;
  }
  const bool wasWord = (s.flags & FlagLastWord) != 0;
  flags |= IsWordChar(c) != wasWord ? EmptyWordBoundary : EmptyNoWordBoundary;
  return flags;
}

bool Dfa::matchesAtEnd(std::uint32_t value, Rune lookahead) {
  const StateInfo& s = info(value);
  expandState(q0_, s, flagsBefore(s, lookahead));
  return std::ranges::any_of(q0_.list, [this](std::uint32_t pc) {
    return pc != Mark && prog_->inst[pc].op == InstOp::Match;
  });
}

std::uint32_t Dfa::next(std::uint32_t value, Rune c, std::uint32_t cls, std::int64_t progress) {
  const std::uint64_t resets = resets_;
  const std::uint32_t target = transition(value, c, progress);
  // An emptied cache holds no row for the state left behind.
  if (target != Unknown && resets == resets_) trans_[(value >> 1) + cls] = target;
  return target;
}

// The state after character c from the state `value` (between characters).
std::uint32_t Dfa::transition(std::uint32_t value, Rune c, std::int64_t progress) {
  const StateInfo s = info(value);
  expandState(q0_, s, flagsBefore(s, c));
  q1_.clear();
  const EmptyOp after = c == '\n' ? EmptyBeginLine : 0;
  bool matched = false;
  for (const std::uint32_t pc : q0_.list) {
    if (pc == Mark) {
      // Leftmost-longest: once a group has matched, the paths that began
      // later can only give a match that starts further right.
      if (matched) break;
      q1_.mark();
      continue;
    }
    const Inst& inst = prog_->inst[pc];
    if (inst.op == InstOp::Match) {
      matched = true;
      // Leftmost-first: every later path has lower priority than this match.
      if (!longest_) break;
      continue;
    }
    if (Consumes(inst.op) && Accepts(inst, c)) expand(q1_, inst.out, after);
  }
  const bool loop = (s.flags & FlagLoop) != 0 && !matched;
  const std::uint32_t flags = (matched ? FlagMatched : 0) | (loop ? FlagLoop : 0);
  return settle(flags, after, IsWordChar(c), progress);
}

// The state after byte b (of class cls) from `value`, read forwards or
// backwards: a character completed, one partly read, or malformed text.
std::uint32_t Dfa::nextByte(std::uint32_t value, unsigned char b, std::uint32_t cls, bool forward,
                            std::int64_t progress) {
  const StateInfo s = info(value);
  const Utf8Step step = forward ? utf8Forward_->step(s.node, b) : utf8Backward_->step(s.node, b);
  const std::uint64_t resets = resets_;
  std::uint32_t target = MalformedValue;
  if (step.kind == Utf8Step::Kind::Node) {
    target = partial(s.base, step.value, progress);
  } else if (step.kind == Utf8Step::Kind::Rune) {
    target = transition(s.base, static_cast<Rune>(step.value), progress);
  }
  if (target != Unknown && resets == resets_) trans_[(value >> 1) + cls] = target;
  return target;
}

// The state `base` with a character partly read up to the reader's `node`.
std::uint32_t Dfa::partial(std::uint32_t base, std::uint32_t node, std::int64_t progress) {
  const auto id = [](std::uint32_t b, std::uint32_t n) {
    return static_cast<std::uint64_t>(b) << 32 | n;
  };
  if (const auto found = partial_.find(id(base, node)); found != partial_.end()) {
    return found->second;
  }
  const std::size_t cost = NodeOverhead + sizeof(StateInfo) + 4 * rowSize_;
  if (used_ + cost > budget_) {
    // Emptying the cache takes the base state with it: make it again.
    const std::string baseKey = *info(base).key;
    const std::uint64_t resets = resets_;
    if (!makeRoom(cost + baseKey.size() + NodeOverhead + sizeof(StateInfo) + 4 * rowSize_,
                  progress)) {
      return Unknown;
    }
    if (resets != resets_) {
      key_ = baseKey;
      base = intern(progress);
      if (base == Unknown) return Unknown;
    }
  }
  const StateInfo& b = info(base);
  const std::size_t row = trans_.size();
  newRow()[numClasses_] = KindPartial;
  const auto value = static_cast<std::uint32_t>(row << 1);
  states_.push_back({b.key, b.flags, node, base});
  partial_.emplace(id(base, node), value);
  used_ += cost;
  return value;
}

// The state of the paths expanded into q1_ at a position where the
// conditions `after` are known to hold and the character before is a word
// character or not.
std::uint32_t Dfa::settle(std::uint32_t flags, EmptyOp after, bool lastWord,
                          std::int64_t progress) {
  EmptyOp pending = 0;
  for (const std::uint32_t pc : q1_.list) {
    if (pc != Mark && prog_->inst[pc].op == InstOp::EmptyWidth) {
      pending |= static_cast<EmptyOp>(prog_->inst[pc].arg & 0xFF);
    }
  }
  const EmptyOp need = pending | ((flags & FlagLoop) != 0 ? startNeed_ : 0);
  // The context of the position matters only to conditions still to test;
  // the character before it only to a word boundary, which a condition
  // that holds may still lead to. Without one in the program, states that
  // differ only in it would be told apart for nothing (`.*$` would keep one
  // state after word characters and one after others).
  if (need != 0) {
    flags |= after | (lastWord && testsWords_ ? FlagLastWord : 0) |
             (static_cast<std::uint32_t>(need) << NeedShift);
  }
  if (longest_ || pending == 0) return cached(q1_.list, flags, progress);
  // Leftmost-first with a pending condition: once it holds, the walk from it
  // may come back to instructions visited before it (through a loop), which
  // the machine would not enter twice. Keeping every instruction visited, in
  // order, lets the second expansion see them as visited, as the machine does.
  visitOrder_.assign(q1_.dense.begin(),
                     q1_.dense.begin() + static_cast<std::ptrdiff_t>(q1_.visited));
  return cached(visitOrder_, flags, progress);
}

std::uint32_t Dfa::makeStart(std::size_t slot, std::int64_t progress) {
  const std::size_t context = slot & 3;
  const bool anchored = slot >= 4;
  const EmptyOp after = context == ContextTextStart   ? EmptyBeginText | EmptyBeginLine
                        : context == ContextLineStart ? EmptyBeginLine
                                                      : 0;
  q1_.clear();
  if (anchored) expand(q1_, static_cast<std::uint32_t>(prog_->start), after);
  const std::uint32_t value =
      settle(anchored ? 0 : FlagLoop, after, context == ContextWord, progress);
  if (value != Unknown) starts_[slot] = value;
  return value;
}

// The state with this list and these flags, made and given an empty row when
// it is new. Leftmost-longest lists are put in a canonical form first: the
// order within a group does not matter there.
std::uint32_t Dfa::cached(std::vector<std::uint32_t>& list, std::uint32_t flags,
                          std::int64_t progress) {
  if (!list.empty() && list.back() == Mark) list.pop_back();
  if (longest_) {
    auto group = list.begin();
    while (group != list.end()) {
      const auto end = std::find(group, list.end(), Mark);
      std::sort(group, end);
      group = end == list.end() ? end : end + 1;
    }
  }
  key_.resize(4 * (list.size() + 1));
  std::memcpy(key_.data(), &flags, 4);
  if (!list.empty()) std::memcpy(key_.data() + 4, list.data(), 4 * list.size());
  return intern(progress);
}

// The state whose key is in key_, made and given an empty row when it is new.
std::uint32_t Dfa::intern(std::int64_t progress) {
  if (const auto found = index_.find(key_); found != index_.end()) return found->second;
  std::uint32_t flags;
  std::memcpy(&flags, key_.data(), 4);

  const std::size_t cost = key_.size() + NodeOverhead + sizeof(StateInfo) + 4 * rowSize_;
  if (!makeRoom(cost, progress)) return Unknown;
  const std::size_t row = trans_.size();
  std::uint32_t* cells = newRow();
  const bool empty = key_.size() == 4;
  const bool loop = (flags & FlagLoop) != 0;
  const bool matched = (flags & FlagMatched) != 0;
  const bool special =
      matched || (empty && !loop) || (empty && loop && skip_.active() && !skipResting_);
  cells[numClasses_] = matched && !empty           ? KindMatchedAlive
                       : empty && !loop && matched ? KindMatchedLast
                       : empty && !loop            ? KindDead
                                                   : KindOther;
  const auto value = static_cast<std::uint32_t>(row << 1) | (special ? 1U : 0U);
  const auto [it, inserted] = index_.emplace(key_, value);
  states_.push_back({&it->first, flags, BetweenCharacters, value});
  used_ += cost;
  return value;
}

// Appends a row of unknown transitions for a new state, with the index its
// StateInfo is about to take in states_, and returns it; the caller sets the
// state's kind and pushes its StateInfo.
std::uint32_t* Dfa::newRow() {
  const std::size_t row = trans_.size();
  if (row + rowSize_ > trans_.capacity()) {
    const std::size_t limit = budget_ / 4;
    trans_.reserve(std::min(limit, std::max(2 * trans_.capacity(), row + 64 * rowSize_)));
  }
  trans_.resize(row + rowSize_, Unknown);
  trans_[row + numClasses_ + 1] = static_cast<std::uint32_t>(states_.size());
  return trans_.data() + row;
}

// Makes room for a state of `cost` bytes, emptying the cache when it is
// full; fails when the cache was last emptied too recently to be worth it.
bool Dfa::makeRoom(std::size_t cost, std::int64_t progress) {
  if (used_ + cost <= budget_) return true;
  const std::int64_t now = scanned_ + progress;
  if (now - scannedAtReset_ < 10 * static_cast<std::int64_t>(states_.size()) || cost > budget_) {
    fail();
    return false;
  }
  index_.clear();
  partial_.clear();
  states_.clear();
  trans_.clear();
  escapes_.clear();
  memo_ = {memo_.on};
  used_ = 0;
  starts_.fill(Unknown);
  scannedAtReset_ = now;
  ++resets_;
  return true;
}

// Gives up on searches of the kind under way (unanchored or anchored); the
// other kind starts again from an empty cache.
void Dfa::fail() {
  (anchoredSearch_ ? failedAnchored_ : failed_) = true;
  scannedAtReset_ = scanned_;
  index_ = {};
  partial_ = {};
  states_ = {};
  trans_ = {};
  escapes_ = {};
  memo_ = {memo_.on};
  used_ = 0;
  starts_.fill(Unknown);
}

// Skips that land a few bytes on cost more than the DFA's reading of those
// bytes (a scan's set-up, and a stop of the fast loop at the start state),
// as on a text where a match begins at most words, or in match tests whose
// match comes in the first bytes. Every SkipSample skips the average distance
// is checked; below MinAverageSkip the skip rests until the DFA has read
// SkipRest more bytes, then it is tried again. While it rests, the start
// states are plain states, read by the fast loop like any other. Either way
// the results are the same: only where the reading goes faster changes.
namespace {
constexpr std::int64_t SkipSample = 64;
constexpr std::int64_t MinAverageSkip = 8;
constexpr std::int64_t SkipRest = 64 << 10;
}  // namespace

void Dfa::noteSkip(std::size_t distance, std::int64_t progress) {
  skipDistance_ += static_cast<std::int64_t>(distance);
  if (++skipCount_ < SkipSample) return;
  if (skipDistance_ < SkipSample * MinAverageSkip) {
    skipFrom_ = scanned_ + progress + SkipRest;
    markSkipStates(false);
  }
  skipCount_ = 0;
  skipDistance_ = 0;
}

void Dfa::markSkipStates(bool wake) {
  skipResting_ = !wake;
  // The rows of the states the skip is taken at: empty and looping (the
  // unanchored start with no path alive), not matched.
  std::vector<bool> skipRow(trans_.size() / rowSize_ + 1, false);
  bool any = false;
  for (auto& [key, value] : index_) {
    std::uint32_t flags;
    std::memcpy(&flags, key.data(), 4);
    if (key.size() != 4 || (flags & FlagLoop) == 0 || (flags & FlagMatched) != 0) continue;
    skipRow[(value >> 1) / rowSize_] = true;
    any = true;
    value = wake ? (value | 1U) : (value & ~1U);
  }
  if (!any) return;
  const auto mark = [&](std::uint32_t& v) {
    if (v == Unknown || v == MalformedValue || !skipRow[(v >> 1) / rowSize_]) return;
    v = wake ? (v | 1U) : (v & ~1U);
  };
  for (std::uint32_t& v : starts_) mark(v);
  for (std::size_t row = 0; row + rowSize_ <= trans_.size(); row += rowSize_) {
    for (std::size_t c = 0; c < numClasses_; ++c) mark(trans_[row + c]);
  }
}

std::uint64_t Dfa::resets() const {
  return resets_ + (runes_ ? runes_->resets_ : 0);
}

std::size_t Dfa::cacheBytes() const {
  return used_ + (runes_ ? runes_->used_ : 0);
}

Dfa& Dfa::runes() {
  if (!runes_) {
    runes_ = std::make_unique<Dfa>(*prog_, *classes_, longest_, skip_, budget_, Reading::Runes);
  }
  return *runes_;
}

Dfa::Result Dfa::searchForward(std::string_view text, int pos, bool anchored, bool firstOnly) {
  if (anchored ? failedAnchored_ : failed_) return {Outcome::Failed, -1};
  wakeSkip();
  if (reading_ == Reading::Runes) return forwardRunes(text, pos, anchored, firstOnly);
  const Result r = forwardBytes(text, pos, anchored, firstOnly);
  if (r.outcome != Outcome::Malformed) return r;
  Dfa& byRunes = runes();
  byRunes.wakeSkip();
  return byRunes.forwardRunes(text, pos, anchored, firstOnly);
}

Dfa::Result Dfa::searchReverse(std::string_view text, int pos, int end, bool earliest) {
  if (failedAnchored_) return {Outcome::Failed, -1};
  if (reading_ == Reading::Runes) return reverseRunes(text, pos, end);
  const Result r = reverseBytes(text, pos, end, earliest);
  if (r.outcome != Outcome::Malformed) return r;
  return runes().reverseRunes(text, pos, end);
}

Dfa::Span Dfa::searchByTries(std::string_view text, int pos, bool firstOnly,
                             std::int64_t allowance) {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const auto size = text.size();
  const std::int64_t before = scanned();
  auto s = static_cast<std::size_t>(pos);
  for (;;) {
    if (skip_.active()) {
      s = skip_.next(text, s);
      if (s == std::string_view::npos) return {Outcome::NoMatch, -1, -1};
    }
    const Result r = searchForward(text, static_cast<int>(s), true, firstOnly);
    if (r.outcome == Outcome::Failed) return {Outcome::Failed, static_cast<int>(s), -1};
    if (r.outcome == Outcome::Match) return {Outcome::Match, static_cast<int>(s), r.pos};
    if (s >= size) return {Outcome::NoMatch, -1, -1};
    // The next position the machine would try: it steps by characters.
    s += static_cast<std::size_t>(utf8::DecodeRune(data, size, s).width);
    const std::int64_t passed = static_cast<std::int64_t>(s) - pos;
    if (scanned() - before > allowance + TryBytesPerByte * passed) {
      return {Outcome::Failed, static_cast<int>(s), -1};
    }
  }
}

const std::array<bool, 256>* Dfa::findDeadStarts() {
  deadStartsTried_ = true;
  // Only single-byte characters are looked at; the others stay unmarked.
  std::array<bool, 256> dead{};
  std::fill(dead.begin(), dead.begin() + RuneSelf, true);
  const std::uint8_t* map = classes_->bytes().map().data();
  const std::uint64_t resets = resets_;
  for (std::size_t slot = 4; slot < starts_.size(); ++slot) {
    const std::uint32_t from = starts_[slot] != Unknown ? starts_[slot] : makeStart(slot, 0);
    if (from == Unknown || resets != resets_) return nullptr;
    for (unsigned b = 0; b < RuneSelf; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      std::uint32_t next = trans_[(from >> 1) + map[byte]];
      if (next == Unknown) next = nextByte(from, byte, map[byte], true, 0);
      if (next == Unknown || next == MalformedValue || resets != resets_) return nullptr;
      dead[byte] = dead[byte] && kindOf(next) == KindDead;
    }
  }
  deadStarts_ = dead;
  ByteSet live{};
  for (unsigned b = 0; b < 256; ++b) {
    if (!dead[b]) Insert(live, b);
  }
  liveStarts_ = simd::RangesOf(live);
  return &*deadStarts_;
}

int Dfa::pastDeadStarts(const unsigned char* data, int p, int size) const {
  const std::array<bool, 256>& dead = *deadStarts_;
  // A short run, as the space after a word, byte by byte; a longer one by
  // the block scan.
  const int near = size - p > 16 ? p + 16 : size;
  while (p < near && dead[data[p]]) ++p;
  if (p == near && p < size && dead[data[p]] && liveStarts_.count > 0) {
    auto from = static_cast<std::size_t>(p);
    if (const std::optional<std::size_t> live =
            simd::FindInRanges(liveStarts_, data, static_cast<std::size_t>(size), from)) {
      return static_cast<int>(*live);
    }
    p = static_cast<int>(from);
  }
  while (p < size && dead[data[p]]) ++p;
  return p;
}

Dfa::Span Dfa::searchByStarts(std::string_view text, int pos, StartTally& tally) {
  return searchByStartsThen(text, pos, tally, [](int, int) { return false; });
}

std::size_t Dfa::searchAheadByStarts(std::string_view text, int pos, StartTally& tally,
                                     std::span<MatchBounds> out, bool& exhausted) {
  std::size_t found = 0;
  if (out.empty()) return 0;
  const Span last = searchByStartsThen(text, pos, tally, [&](int start, int end) {
    if (end == start) return false;
    out[found++] = {start, end};
    return found < out.size();
  });
  exhausted = last.outcome == Outcome::NoMatch;
  return found;
}

template <class More>
Dfa::Span Dfa::searchByStartsThen(std::string_view text, int pos, StartTally& tally, More more) {
  if (failedAnchored_) return {Outcome::Failed, pos, -1};
  anchoredSearch_ = true;
  if (!utf8Forward_) utf8Forward_ = std::make_unique<Utf8Forward>(*classes_);
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const int size = static_cast<int>(text.size());
  const std::uint8_t* map = classes_->bytes().map().data();
  const std::array<bool, 256>* dead = deadStarts();
  int p = pos;
  // The path of the last try that found no match: its state at p (Unknown
  // when there is none, or when the cache was emptied since). A later try
  // that reaches the same state at the same place follows the same path
  // from there, and finds no match either.
  std::uint32_t failed = Unknown;
  std::uint64_t failedResets = resets_;
  // Moves p to the next place the skip allows a match to begin, when it
  // serves; false when there is none.
  const auto skipAhead = [&] {
    if (!skip_.active() || !skipping(0)) return true;
    const std::size_t q = skip_.next(text, static_cast<std::size_t>(p));
    if (q == std::string_view::npos) return false;
    noteSkip(q - static_cast<std::size_t>(p), 0);
    if (static_cast<int>(q) != p) failed = Unknown;
    p = static_cast<int>(q);
    return true;
  };
  for (;;) {
    if (!tally.worthIt()) return {Outcome::Failed, p, -1};
    if (!skipAhead()) return {Outcome::NoMatch, -1, -1};
    // What the skip passes counts for nothing, nor what the table of dead
    // starts passes: the forward scan would pass it no faster.
    const int from = p;
    int cheap = 0;
    // Passes the characters that leave the anchored start with no path, or
    // on the failed path: no match begins there. A character of several
    // bytes is read whole, so that only its last byte tells. The try goes
    // on from the state after the character's first bytes.
    std::uint32_t state = Unknown;
    int q = p;
    while (p < size) {
      if (dead != nullptr && (*dead)[data[p]]) {
        const int run = p;
        p = pastDeadStarts(data, p + 1, size);
        cheap += p - run;
        failed = Unknown;
        continue;
      }
      state = start(true, p > 0 ? ContextRune(data[p - 1]) : NoRune, 0);
      if (state == Unknown) return {Outcome::Failed, p, -1};
      q = p;
      std::uint32_t kind = KindPartial;
      while (q < size && kind == KindPartial) {
        const std::uint32_t cls = map[data[q]];
        std::uint32_t next = trans_[(state >> 1) + cls];
        if (next == Unknown) next = nextByte(state, data[q], cls, true, 0);
        if (next == MalformedValue) tally.stopped = true;
        if (next == Unknown || next == MalformedValue) return {Outcome::Failed, p, -1};
        if (failed != Unknown) {
          // The failed path reads the same byte; it ends where its
          // transitions are no longer at hand, and once the cache has been
          // emptied, so that a path still known here is one of this cache.
          failed = failedResets == resets_ ? trans_[(failed >> 1) + cls] : Unknown;
          if (failed == MalformedValue) failed = Unknown;
        }
        state = next;
        kind = kindOf(state);
        ++q;
      }
      if (kind != KindDead && state != failed) break;
      // The next place a match can begin is found by the skip again, which
      // passes the text faster than the table of dead starts.
      p = q;
      const int skipped = p;
      if (!skipAhead()) return {Outcome::NoMatch, -1, -1};
      cheap += p - skipped;
    }
    tally.passed += p - from - cheap;
    const std::int64_t before = scanned_;
    // A try reads no further than the tally still allows failed tries to
    // read: a long one that would fail leaves the rest to the forward scan.
    const std::int64_t stop = std::min<std::int64_t>(size, q + tally.missAllowance());
    const std::uint64_t resets = resets_;
    const Result r = p < size ? scanBytes(text, p, q, state, false, static_cast<int>(stop))
                              : forwardBytes(text, p, true, false);
    if (r.outcome == Outcome::Match) {
      ++tally.found;
      if (!more(p, r.pos)) return {Outcome::Match, p, r.pos};
      // The next search begins afresh where this match ends, as a new call
      // would.
      p = r.pos;
      if (failedAnchored_) return {Outcome::Failed, p, -1};
      failed = Unknown;
      failedResets = resets_;
      continue;
    }
    if (r.outcome != Outcome::NoMatch) {
      tally.stopped = true;
      return {Outcome::Failed, p, -1};
    }
    ++tally.missed;
    tally.missedBytes += scanned_ - before;
    if (p >= size) return {Outcome::NoMatch, -1, -1};
    const int next = p + (data[p] < RuneSelf ? 1 : utf8::DecodeRune(data, text.size(), p).width);
    // The next try begins where this one's first character ends, in the
    // state this one had there.
    failed = next == q && resets == resets_ ? state : Unknown;
    failedResets = resets_;
    p = next;
  }
}

std::int64_t Dfa::scanned() const {
  return scanned_ + (runes_ ? runes_->scanned_ : 0);
}

Dfa::Result Dfa::forwardRunes(std::string_view text, int pos, bool anchored, bool firstOnly) {
  if (anchored ? failedAnchored_ : failed_) return {Outcome::Failed, -1};
  anchoredSearch_ = anchored;
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const int size = static_cast<int>(text.size());
  int p = pos;
  int prev = pos;  // where the character read last began
  int lastMatch = -1;
  const auto finish = [&](Outcome outcome, int at) {
    scanned_ += p - pos;
    return Result{outcome, at};
  };
  std::uint32_t v =
      start(anchored, pos > 0 ? RuneBefore(data, static_cast<std::size_t>(pos)) : NoRune, 0);
  if (v == Unknown) return finish(Outcome::Failed, -1);
  for (;;) {
    if ((v & 1) != 0) {
      const StateInfo& s = info(v);
      const bool empty = ListSize(*s.key) == 0;
      if ((s.flags & FlagMatched) != 0) {
        lastMatch = prev;
        if (firstOnly) return finish(Outcome::Match, lastMatch);
      }
      if (empty && (s.flags & FlagLoop) == 0) {
        return finish(lastMatch >= 0 ? Outcome::Match : Outcome::NoMatch, lastMatch);
      }
      if (empty && skip_.active() && skipping(p - pos)) {
        // Back at the start with no path alive: jump to where a match can begin.
        const std::size_t q = skip_.next(text, static_cast<std::size_t>(p));
        if (q == std::string_view::npos) return finish(Outcome::NoMatch, -1);
        noteSkip(q - static_cast<std::size_t>(p), p - pos);
        if (static_cast<int>(q) > p) {
          p = static_cast<int>(q);
          v = start(false, RuneBefore(data, q), p - pos);
          if (v == Unknown) return finish(Outcome::Failed, -1);
        }
      }
    }
    const std::uint32_t* trans = trans_.data();
    std::uint32_t cur = v & ~1U;
    std::uint32_t nv = 0;
    Rune r = NoRune;
    std::uint32_t cls = 0;
    int width = 0;
    while (p < size) {
      const unsigned char b = data[p];
      if (b < RuneSelf) {
        r = b;
        width = 1;
        cls = classes_->ascii(b);
      } else {
        const utf8::Decoded d =
            DecodeAt(data, static_cast<std::size_t>(size), static_cast<std::size_t>(p));
        r = d.rune;
        width = d.width;
        cls = classes_->of(r);
      }
      nv = Step(trans, cur, cls);
      if ((nv & 1) != 0) [[unlikely]] {
        if (firstOnly || !readsOn(trans, numClasses_, nv)) break;
        lastMatch = p;
        cur = nv & ~1U;
      } else {
        cur = nv;
      }
      p += width;
    }
    if (p >= size) {
      if (matchesAtEnd(cur, NoRune)) lastMatch = size;
      return finish(lastMatch >= 0 ? Outcome::Match : Outcome::NoMatch, lastMatch);
    }
    if (nv == Unknown) {
      nv = next(cur, r, cls, p - pos);
      if (nv == Unknown) return finish(Outcome::Failed, -1);
    }
    prev = p;
    p += width;
    v = nv;
  }
}

Dfa::Result Dfa::reverseRunes(std::string_view text, int pos, int end) {
  if (failedAnchored_) return {Outcome::Failed, -1};
  anchoredSearch_ = true;
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const auto size = text.size();
  int x = end;
  int prev = end;  // where the character read last ended
  int lastMatch = -1;
  const auto finish = [&](Outcome outcome, int at) {
    scanned_ += end - x;
    return Result{outcome, at};
  };
  const Rune after = static_cast<std::size_t>(end) < size
                         ? utf8::DecodeRune(data, size, static_cast<std::size_t>(end)).rune
                         : NoRune;
  std::uint32_t v = start(true, after, 0);
  if (v == Unknown) return finish(Outcome::Failed, -1);
  const unsigned char* from = data + pos;
  for (;;) {
    if ((v & 1) != 0) {
      const StateInfo& s = info(v);
      if ((s.flags & FlagMatched) != 0) lastMatch = prev;
      if (ListSize(*s.key) == 0 && (s.flags & FlagLoop) == 0) {
        return finish(lastMatch >= 0 ? Outcome::Match : Outcome::NoMatch, lastMatch);
      }
    }
    const std::uint32_t* trans = trans_.data();
    std::uint32_t cur = v & ~1U;
    std::uint32_t nv = 0;
    Rune r = NoRune;
    std::uint32_t cls = 0;
    int width = 0;
    while (x > pos) {
      const unsigned char b = data[x - 1];
      if (b < RuneSelf) {
        r = b;
        width = 1;
        cls = classes_->ascii(b);
      } else {
        const utf8::Decoded d = DecodeBefore(from, static_cast<std::size_t>(x - pos));
        r = d.rune;
        width = d.width;
        cls = classes_->of(r);
      }
      nv = Step(trans, cur, cls);
      if ((nv & 1) != 0) [[unlikely]] {
        if (!readsOn(trans, numClasses_, nv)) break;
        lastMatch = x;
        cur = nv & ~1U;
      } else {
        cur = nv;
      }
      x -= width;
    }
    if (x <= pos) {
      const Rune lookahead = pos > 0 ? RuneBefore(data, static_cast<std::size_t>(pos)) : NoRune;
      if (matchesAtEnd(cur, lookahead)) lastMatch = pos;
      return finish(lastMatch >= 0 ? Outcome::Match : Outcome::NoMatch, lastMatch);
    }
    if (nv == Unknown) {
      nv = next(cur, r, cls, end - x);
      if (nv == Unknown) return finish(Outcome::Failed, -1);
    }
    prev = x;
    x -= width;
    v = nv;
  }
}

// Reading bytes: one look-up in the byte map and one in the state's row per
// byte, until a special state stops the loop. States between characters
// carry the match flags; the start of the character read last, which a
// match flag refers to, is found again from the text, which is valid UTF-8
// up to there.
Dfa::Result Dfa::forwardBytes(std::string_view text, int pos, bool anchored, bool firstOnly) {
  anchoredSearch_ = anchored;
  if (!utf8Forward_) utf8Forward_ = std::make_unique<Utf8Forward>(*classes_);
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const std::uint32_t v = start(anchored, pos > 0 ? ContextRune(data[pos - 1]) : NoRune, 0);
  if (v == Unknown) return {Outcome::Failed, -1};
  return scanBytes(text, pos, pos, v, firstOnly, static_cast<int>(text.size()));
}

// The fast loop of the forward reading by bytes, from the state `cur` (its
// value without the flag bit) at p: reads up to stop, or to the byte whose
// transition (in nv, its class in cls) is special or unknown, and returns
// where it stopped. With Escapes, a state the loop has stayed in for
// EscapeAfter bytes is passed by the escape scan.
template <bool Escapes>
[[gnu::always_inline]] inline int Dfa::readFast(const unsigned char* data, int p, int stop,
                                                bool firstOnly, std::uint32_t& cur,
                                                std::uint32_t& nv, std::uint32_t& cls,
                                                int& matchedBefore) {
  const std::uint32_t* trans = trans_.data();
  const std::uint8_t* map = classes_->bytes().map().data();
  int same = 0;  // bytes in a row that left the state as it was
  while (p < stop) {
    cls = map[data[p]];
    nv = Step(trans, cur, cls);
    std::uint32_t next = nv;
    if ((nv & 1) != 0) [[unlikely]] {
      if (firstOnly || !readsOn(trans, numClasses_, nv)) break;
      matchedBefore = p + 1;
      next = nv & ~1U;
    }
    // Without a branch: the state changes every few bytes in most texts,
    // which a branch would mispredict.
    if constexpr (Escapes) same = (same + 1) & -static_cast<int>(next == cur);
    cur = next;
    if constexpr (Escapes) {
      if (same == EscapeAfter) [[unlikely]] {
        same = 0;
        const int to = escape(data, cur, p + 1, stop);
        // A state that reads on through a match has one behind every byte
        // it reads: the last one passed is the latest.
        if (matchedBefore == p + 1 && to > p + 1) matchedBefore = to;
        p = to - 1;
      }
    }
    ++p;
  }
  return p;
}

// The forward reading by bytes of a search begun at pos, from state v at p;
// with Escapes, looking for states to escape (see Escape).
template <bool Escapes>
Dfa::Result Dfa::scanBytesWith(std::string_view text, int pos, int p, std::uint32_t v,
                               bool firstOnly, int stop) {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const int size = static_cast<int>(text.size());
  // The last match found ends at lastMatch, or, when matchedBefore is set, at
  // the start of the character that ends there (found once, at the end).
  int lastMatch = -1;
  int matchedBefore = -1;
  const auto finish = [&](Outcome outcome, int at) {
    scanned_ += p - pos;
    if (scanned_ >= escapeCheck_) checkEscapes();
    return Result{outcome, at};
  };
  const auto done = [&] {
    const int at = matchedBefore >= 0 ? CharacterStart(data, pos, matchedBefore) : lastMatch;
    return finish(at >= 0 ? Outcome::Match : Outcome::NoMatch, at);
  };
  for (;;) {
    if ((v & 1) != 0) {
      if (v == MalformedValue) return finish(Outcome::Malformed, -1);
      const std::uint32_t kind = kindOf(v);
      if (kind == KindDead) return done();
      if (kind == KindMatchedLast) {
        matchedBefore = p;
        return done();
      }
      const StateInfo& s = info(v);
      const bool empty = ListSize(*s.key) == 0;
      if ((s.flags & FlagMatched) != 0) {
        matchedBefore = p;
        if (firstOnly) return done();
      }
      if (empty && (s.flags & FlagLoop) == 0) return done();
      if (empty && skip_.active() && skipping(p - pos)) {
        const std::size_t q = skip_.next(text, static_cast<std::size_t>(p));
        if (q == std::string_view::npos) return finish(Outcome::NoMatch, -1);
        noteSkip(q - static_cast<std::size_t>(p), p - pos);
        if (static_cast<int>(q) > p) {
          p = static_cast<int>(q);
          v = start(false, ContextRune(data[q - 1]), p - pos);
          if (v == Unknown) return finish(Outcome::Failed, -1);
        }
      }
    }
    std::uint32_t cur = v & ~1U;
    std::uint32_t nv = 0;
    std::uint32_t cls = 0;
    if (Escapes && escaping_) {
      // A long reading stops now and then to check whether the escapes
      // pay, and reads on without looking for them when they do not.
      const int limit = stop - p > EscapeProbe ? p + static_cast<int>(EscapeProbe) : stop;
      p = readFast<true>(data, p, limit, firstOnly, cur, nv, cls, matchedBefore);
      if (p == limit && limit < stop) {
        if (scanned_ + (p - pos) >= escapeCheck_) checkEscapes(p - pos);
        v = cur;
        continue;
      }
    } else {
      p = readFast<false>(data, p, stop, firstOnly, cur, nv, cls, matchedBefore);
    }
    if (p >= stop && stop < size) return finish(Outcome::Failed, -1);
    if (p >= size) {
      // A character cut off by the end of the text is malformed.
      if (info(cur).node != BetweenCharacters) return finish(Outcome::Malformed, -1);
      if (matchesAtEnd(cur, NoRune)) {
        lastMatch = size;
        matchedBefore = -1;
      }
      return done();
    }
    if (nv == Unknown) {
      nv = nextByte(cur, data[p], cls, true, p - pos);
      if (nv == Unknown) return finish(Outcome::Failed, -1);
    }
    ++p;
    v = nv;
  }
}

// The fast loop of the backward reading by bytes, from the state `cur` at x
// (the byte before it is read next) down to pos, as readFast reads forwards.
template <bool Escapes>
[[gnu::always_inline]] inline int Dfa::readBack(const unsigned char* data, int pos, int x,
                                                std::uint32_t& cur, std::uint32_t& nv,
                                                std::uint32_t& cls, int& lastMatch, bool earliest) {
  const std::uint32_t* trans = trans_.data();
  const std::uint8_t* map = classes_->bytes().map().data();
  int same = 0;
  while (x > pos) {
    cls = map[data[x - 1]];
    nv = Step(trans, cur, cls);
    std::uint32_t next = nv;
    bool matched = false;
    if ((nv & 1) != 0) [[unlikely]] {
      if (earliest || !readsOn(trans, numClasses_, nv)) break;
      // The match lies after the character just read, whose lead byte is at x - 1.
      lastMatch = x - 1 + SequenceLength(data[x - 1]);
      next = nv & ~1U;
      matched = true;
    }
    if constexpr (Escapes) same = (same + 1) & -static_cast<int>(next == cur);
    cur = next;
    if constexpr (Escapes) {
      if (same == EscapeAfter) [[unlikely]] {
        same = 0;
        const int to = escapeBack(data, cur, pos, x - 1);
        // As forwards: the last byte passed, the lowest, gives the latest match.
        if (matched && to < x - 1) lastMatch = to + SequenceLength(data[to]);
        x = to + 1;
      }
    }
    --x;
  }
  return x;
}

template <bool Escapes>
Dfa::Result Dfa::reverseBytesWith(std::string_view text, int pos, int end, bool earliest) {
  anchoredSearch_ = true;
  if (!utf8Backward_) utf8Backward_ = std::make_unique<Utf8Backward>(*classes_);
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const auto size = text.size();
  int x = end;
  int lastMatch = -1;
  const auto finish = [&](Outcome outcome, int at) {
    scanned_ += end - x;
    if (scanned_ >= escapeCheck_) checkEscapes();
    return Result{outcome, at};
  };
  const Rune after = static_cast<std::size_t>(end) < size ? ContextRune(data[end]) : NoRune;
  std::uint32_t v = start(true, after, 0);
  if (v == Unknown) return finish(Outcome::Failed, -1);
  for (;;) {
    if ((v & 1) != 0) {
      if (v == MalformedValue) return finish(Outcome::Malformed, -1);
      const StateInfo& s = info(v);
      // The match lies after the character read last (whose first byte is at x).
      if ((s.flags & FlagMatched) != 0) {
        lastMatch = x < end ? x + SequenceLength(data[x]) : end;
        if (earliest) return finish(Outcome::Match, lastMatch);
      }
      if (ListSize(*s.key) == 0 && (s.flags & FlagLoop) == 0) {
        return finish(lastMatch >= 0 ? Outcome::Match : Outcome::NoMatch, lastMatch);
      }
    }
    std::uint32_t cur = v & ~1U;
    std::uint32_t nv = 0;
    std::uint32_t cls = 0;
    x = readBack<Escapes>(data, pos, x, cur, nv, cls, lastMatch, earliest);
    if (x <= pos) {
      // A character whose beginning lies before the searched stretch is cut off.
      if (info(cur).node != BetweenCharacters) return finish(Outcome::Malformed, -1);
      const Rune lookahead = pos > 0 ? ContextRune(data[pos - 1]) : NoRune;
      if (matchesAtEnd(cur, lookahead)) lastMatch = pos;
      return finish(lastMatch >= 0 ? Outcome::Match : Outcome::NoMatch, lastMatch);
    }
    if (nv == Unknown) {
      nv = nextByte(cur, data[x - 1], cls, false, end - x);
      if (nv == Unknown) return finish(Outcome::Failed, -1);
    }
    --x;
    v = nv;
  }
}

}  // namespace regexp::detail

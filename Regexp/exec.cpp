// The search entry that every match operation runs through, the simplest of
// those operations (does the pattern match anywhere?), and the character
// reader over a string. Texts in memory go to the fastest executor that gives
// the machine's answer: a substring scan for literal patterns, runs of
// character classes for patterns made of them, a required literal inside
// the pattern or at its end found first and read back from, the lazy DFA for
// whether and where a match lies (forward for its end, backward for its
// start), then the one-pass table, the backtracker or the machine over the
// match alone for its groups. A reader's text, a forced switch and a DFA that
// gave up go to the machine over the whole search.
#include "Regexp/exec.h"

#include <algorithm>
#include <array>

#include "Regexp/machine.h"
#include "Regexp/strategy.h"
#include "Regexp/syntax/compile.h"
#include "Regexp/unicode/utf8.h"

namespace regexp {
namespace detail {

namespace {

// One space, letter or digit: a literal that comes every few bytes of prose.
bool CommonInProse(std::string_view literal) {
  if (literal.size() != 1) return false;
  const unsigned char c = static_cast<unsigned char>(literal[0]);
  return c == ' ' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

// How many times rarer than a scan for common first bytes an inner
// literal's copies must be estimated for the literal to be searched for.
constexpr std::uint32_t RarerInner = 4;

// Whether NextLiteral answers every search of the plan by itself.
bool MadeOfLiterals(const SearchPlan& plan) {
  return (plan.prefilter && plan.prefilter->Exact()) || !plan.literal.empty();
}

}  // namespace

SearchPlan::SearchPlan(Tree tree, const Node* simplified, const Prog& prog)
    : prefilter(Prefilter::Build(prog)),
      prog_(&prog),
      tree_(std::move(tree)),
      simplified_(simplified) {
  const LiteralPrefixInfo prefix = ComputeLiteralPrefix(prog);
  if (prefix.complete) literal = prefix.prefix;
}

void SearchPlan::build() const {
  // Once built, every search of every thread passes with one load.
  if (route() != Route::Unbuilt) return;
  std::call_once(built_, [this] {
    classes_.emplace(*prog_);
    reverse_ = CompileReversed(simplified_);
    // A scan for common first bytes (capitals, digits) stops often: an inner
    // literal estimated far rarer (the `-` of `[0-9]{4}-[0-9]{2}`) finds
    // the matches faster, and a match test does better from the literal
    // that ends the pattern.
    const bool weak = prefilter && prefilter->StopsOften();
    if ((!prefilter || weak) && literal.empty()) {
      inner_ = FindInnerLiteral(*tree_, simplified_);
      if (inner_ && weak && inner_->scan.Share() * RarerInner >= prefilter->Share()) {
        inner_.reset();
      }
      if (!inner_) suffix_ = FindSuffixLiteral(*tree_, simplified_);
    }
    asciiSets_ = Backtracker::LearnAscii(*prog_);
    // A required literal rarer than prose's spaces and letters is found by
    // its scan, which jumps to the places a match can be; the class run
    // would read every character before them. Where the runs have a lead
    // of their own that is estimated no more common than the literal (the
    // `-` of `[0-9]{4}-[0-9]{2}`, the `@` of `\w+@\w+\.com`), its scan stops
    // as seldom, and the runs are read around each place where the
    // literal's search runs the DFAs; a longer literal (`.com` in
    // `[a-z]+\.com`) stops at fewer places than the lead (the `.`).
    classRun_ = ClassRun::Find(simplified_, *prog_, *classes_);
    const bool leadsAsSeldom = inner_ && classRun_ && classRun_->Lead() > 0 &&
                               classRun_->LeadShare() <= inner_->scan.Share();
    const bool classRunSearches = !inner_ || CommonInProse(inner_->literal) || leadsAsSeldom;
    classRunUsable_ = classRun_ && classRunSearches ? &*classRun_ : nullptr;
    tree_.reset();
    // Set last: a thread that reads the route sees every part built.
    route_.store(MadeOfLiterals(*this)        ? Route::Literals
                 : classRunUsable_ != nullptr ? Route::ClassRuns
                                              : Route::Other,
                 std::memory_order_release);
  });
}

const RuneClasses& SearchPlan::classes() const {
  build();
  return *classes_;
}

const Prog& SearchPlan::reverse() const {
  build();
  return reverse_;
}

const InnerLiteral* SearchPlan::inner() const {
  build();
  return inner_ ? &*inner_ : nullptr;
}

const SuffixLiteral* SearchPlan::suffix() const {
  build();
  return suffix_ ? &*suffix_ : nullptr;
}

const Backtracker::AsciiSets& SearchPlan::asciiSets() const {
  build();
  return asciiSets_;
}

const ClassRun* SearchPlan::classRunShape() const {
  build();
  return classRun_ ? &*classRun_ : nullptr;
}

const OnePass* SearchPlan::onePass() const {
  const RuneClasses& runes = classes();
  std::call_once(onePassBuilt_, [&] { onePass_ = OnePass::Build(*prog_, runes); });
  return onePass_ ? &*onePass_ : nullptr;
}

Scratch::~Scratch() {
  if (!m_) return;
  // The next operation may search another text at the same address.
  if (m_->forward) m_->forward->forgetText();
  rec_->put(std::move(m_));
}

Machine& Scratch::machine() {
  if (!m_) m_ = rec_->get();
  return *m_;
}

namespace {

// Runs the machine from pos and copies the positions it reports to caps.
template <class Input>
bool RunMachine(Machine& m, Input& in, int pos, std::span<int> caps) {
  m.init(static_cast<int>(caps.size()));
  if (!m.match(in, pos)) return false;
  const std::span<const int> found = m.captures();
  std::copy(found.begin(), found.end(), caps.begin());
  return true;
}

bool InRange(std::size_t size, int pos) {
  return size <= MaxTextSize && pos >= 0 && static_cast<std::size_t>(pos) <= size;
}

// A fast path's verdict: whether the search matched (with caps filled), or
// nothing when the fast path cannot tell and the machine must run.
using Verdict = std::optional<bool>;

Verdict Found(int start, int end, std::span<int> caps) {
  if (!caps.empty()) {
    caps[0] = start;
    caps[1] = end;
    std::fill(caps.begin() + 2, caps.end(), -1);
  }
  return true;
}

// Marks every group of caps as taking no part, before a search that writes
// those it finds.
void ClearGroups(std::span<int> caps) {
  if (caps.size() > 2) std::fill(caps.begin() + 2, caps.end(), -1);
}

// The answer for a match [start, end] whose groups are in caps already.
Verdict FoundWithGroups(int start, int end, std::span<int> caps) {
  if (!caps.empty()) {
    caps[0] = start;
    caps[1] = end;
  }
  return true;
}

// The answer for a match [start, end] of a pattern made of class runs, with
// its groups read from the runs when more than the bounds are wanted.
Verdict FoundByRuns(const ClassRun& runs, std::string_view text, int start, int end,
                    std::span<int> caps) {
  Found(start, end, caps);
  if (caps.size() > 2) runs.Groups(text, start, end, caps);
  return true;
}

// The match of a pattern made of class runs that begins at start, with its
// groups when more than the bounds are wanted; none when no match begins
// there.
Verdict RunsAt(const ClassRun& runs, bool longest, std::string_view text, int start,
               std::span<int> caps) {
  ClearGroups(caps);
  int end = 0;
  if (!runs.MatchAt(text, start, longest, caps.empty(), end, caps)) return std::nullopt;
  return FoundWithGroups(start, end, caps);
}

// The answer of the class runs' search from pos, which writes the groups of
// its match as it reads the runs, when more than the bounds are wanted; pos
// moves to where the search must go on when the runs gave way.
[[gnu::always_inline]] inline Verdict RunsFrom(const ClassRun& runs, bool longest,
                                               ClassRun::Tally& tally, std::string_view text,
                                               int& pos, std::span<int> caps,
                                               const Prefilter* skip) {
  ClearGroups(caps);
  int start = 0;
  int end = 0;
  switch (runs.Search(text, pos, longest, tally, start, end, skip, caps.empty(), caps)) {
    case ClassRun::Outcome::Match:
      return FoundWithGroups(start, end, caps);
    case ClassRun::Outcome::NoMatch:
      return false;
    case ClassRun::Outcome::GaveWay:
      break;
  }
  pos = start;
  return std::nullopt;
}

// Patterns made of literals only: every match is found by scanning for them.
// The prefilter's scan picks the bytes that are rare in text whatever the
// script; a literal too long for the prefilter to hold whole is checked at
// each of its candidates, and found with a plain substring search when
// there is no prefilter. The leftmost match at or after pos, or none.
std::optional<MatchBounds> NextLiteral(const Record& rec, const SearchPlan& plan,
                                       std::string_view text, int pos) {
  const Prefilter* filter = plan.prefilter ? &*plan.prefilter : nullptr;
  if (filter != nullptr && filter->Exact()) {
    for (auto from = static_cast<std::size_t>(pos); from < text.size();) {
      int fit = -1;
      const std::size_t at = filter->Next(text, from, fit);
      if (at == std::string_view::npos || at >= text.size()) break;
      const int length = filter->MatchLengthAtCandidate(text, at, rec.longest, fit);
      if (length >= 0) return MatchBounds{static_cast<int>(at), static_cast<int>(at) + length};
      from = at + 1;
    }
    return std::nullopt;
  }
  const std::string_view literal = plan.literal;
  auto at = static_cast<std::size_t>(pos);
  if (filter == nullptr) {
    at = text.find(literal, at);
  } else {
    while ((at = filter->Next(text, at)) != std::string_view::npos &&
           !text.substr(at).starts_with(literal)) {
      ++at;
    }
  }
  if (at == std::string_view::npos) return std::nullopt;
  return MatchBounds{static_cast<int>(at), static_cast<int>(at + literal.size())};
}

[[gnu::always_inline]] inline Verdict Literals(const Record& rec, const SearchPlan& plan,
                                               std::string_view text, int pos,
                                               std::span<int> caps) {
  if (!MadeOfLiterals(plan)) return std::nullopt;
  const std::optional<MatchBounds> m = NextLiteral(rec, plan, text, pos);
  if (!m) return false;
  return Found(m->start, m->end, caps);
}

Dfa& ForwardDfa(Machine& m, const Record& rec, const SearchPlan& plan) {
  if (!m.forward || m.forward->longest() != rec.longest) {
    const StartSkip skip{plan.prefilter ? &*plan.prefilter : nullptr, rec.prefix,
                         (rec.cond & EmptyBeginLine) != 0};
    m.forward = std::make_unique<Dfa>(rec.prog, plan.classes(), rec.longest, skip);
  }
  // The operation's searches all read its one text (the scratch forgets it
  // when the operation ends).
  m.forward->rememberText();
  return *m.forward;
}

Dfa& ReverseDfa(Machine& m, const SearchPlan& plan) {
  if (!m.reverse) {
    const Dfa::Reading reading = plan.classes().count() > MaxRuneClassesReadBackwardsByBytes
                                     ? Dfa::Reading::Runes
                                     : Dfa::Reading::Bytes;
    m.reverse = std::make_unique<Dfa>(plan.reverse(), plan.classes(), true, StartSkip{},
                                      DfaCacheBytes, reading);
  }
  return *m.reverse;
}

Dfa& InnerDfa(Machine& m, const SearchPlan& plan) {
  if (!m.innerReverse) {
    m.innerReverse = std::make_unique<Dfa>(plan.inner()->reversedPrefix, plan.classes(), true);
  }
  return *m.innerReverse;
}

Dfa& SuffixDfa(Machine& m, const SearchPlan& plan) {
  if (!m.suffixReverse) {
    m.suffixReverse = std::make_unique<Dfa>(plan.suffix()->reversedPrefix, plan.classes(), true);
  }
  return *m.suffixReverse;
}

// The groups of the match known to span [start, end]: only that stretch is
// searched, anchored at its start. A search from start gives the same groups
// as one from an earlier position, since no match begins in between. A
// one-pass program takes one table look-up per character; others take the
// backtracker when the stretch fits its budget.
Verdict Groups(const Record& rec, Machine& m, std::string_view text, int start, int end,
               std::span<int> caps) {
  const Prog& prog = rec.prog;
  // A pattern made of class runs has one way to read any match: each run
  // but the last ends where the next class begins.
  if (const ClassRun* runs = rec.plan->classRunShape()) {
    return FoundByRuns(*runs, text, start, end, caps);
  }
  const auto slots =
      std::min<std::size_t>(caps.size(), static_cast<std::size_t>(std::max(prog.numCap, 2)));
  if (!rec.longest) {
    if (const OnePass* onePass = rec.plan->onePass()) {
      std::fill(caps.begin(), caps.end(), -1);
      if (onePass->Groups(rec.cond, m.inputString, start, end, caps.first(slots))) return true;
    }
  }
  if (Backtracker::CanRun(prog, static_cast<std::size_t>(end - start))) {
    std::fill(caps.begin(), caps.end(), -1);
    if (m.backtracker.Run(prog, rec.cond, rec.longest, m.inputString, start, end, true,
                          caps.first(slots), &rec.plan->asciiSets())) {
      return true;
    }
  }
  // The match is known to be there; should the machine disagree, it decides
  // from the original position instead.
  if (RunMachine(m, m.inputString, start, caps)) return true;
  return std::nullopt;
}

// The answer for a match known to span [start, end]: its bounds, or every
// group when more than the bounds are wanted.
Verdict Bounded(const Record& rec, Machine& m, std::string_view text, int start, int end,
                std::span<int> caps) {
  if (caps.size() <= 2) return Found(start, end, caps);
  return Groups(rec, m, text, start, end, caps);
}

// Answers that need no machine: searches no match can satisfy, and patterns
// made of literals. Checked before a machine is leased from the record.
[[gnu::always_inline]] inline Verdict WithoutMachine(const Record& rec, std::string_view text,
                                                     int pos, std::span<int> caps) {
  const EmptyOp cond = rec.cond;
  if (cond == EmptyImpossible) return false;
  // Such a match can only begin at the beginning of the text.
  if ((cond & EmptyBeginText) != 0 && pos != 0) return false;
  if (caps.size() <= 2) return Literals(rec, *rec.plan, text, pos, caps);
  return std::nullopt;
}

// A match test of a pattern that ends with a literal after one run of
// ASCII members (`[a-zA-Z]+ing`): from the literal's copies, before any
// machine is leased, since it reads no automaton.
Verdict WithSuffixAfterRun(const Record& rec, std::string_view text, int pos, std::span<int> caps) {
  const SuffixLiteral* suffix = rec.plan->suffix();
  if (!caps.empty() || suffix == nullptr || !suffix->asciiRun || (rec.cond & EmptyBeginText) != 0) {
    return std::nullopt;
  }
  const Dfa::Outcome outcome =
      SuffixMatchTestAfterRun(*suffix, text, static_cast<std::size_t>(pos));
  if (outcome == Dfa::Outcome::Failed) return std::nullopt;
  return outcome == Dfa::Outcome::Match;
}

// The answer of the class runs, when the pattern is made of them and they
// have not given way to the DFA in this operation; otherwise nothing, with
// pos moved to where the search must go on.
Verdict WithClassRun(const Record& rec, ClassRun::Tally& tally, std::string_view text, int& pos,
                     std::span<int> caps) {
  const ClassRun* run = rec.plan->classRun();
  if (run == nullptr || tally.gaveWay) return std::nullopt;
  const Prefilter* skip = rec.plan->prefilter ? &*rec.plan->prefilter : nullptr;
  return RunsFrom(*run, rec.longest, tally, text, pos, caps, skip);
}

// When the forward DFA has given up on unanchored searches (a large bounded
// repeat makes every position of a match need states of its own), anchored
// tries from each position find the leftmost match and its end; the machine
// goes on from where they stop if they read too much of the text again.
Verdict ByTries(const Record& rec, Machine& m, Dfa& forward, std::string_view text, int pos,
                std::span<int> caps) {
  const auto allowance = static_cast<std::int64_t>(8 * rec.prog.inst.size() + 4096);
  const Dfa::Span span = forward.searchByTries(text, pos, caps.empty(), allowance);
  if (span.outcome == Dfa::Outcome::NoMatch) return false;
  if (span.outcome != Dfa::Outcome::Match) return RunMachine(m, m.inputString, span.start, caps);
  return Bounded(rec, m, text, span.start, span.end, caps);
}

// Searches through the copies of the pattern's inner literal: the answer
// itself when a search from a candidate start finds the match; otherwise
// nothing, with pos moved to where the forward search may begin (no match
// begins before it; -1 when none begins at all). A pattern made of class
// runs is searched from the candidate start by its runs, which give the
// match and its groups without the DFAs' scans.
Verdict WithInnerLiteral(const Record& rec, Machine& m, Scratch& scratch, std::string_view text,
                         int& pos, std::span<int> caps) {
  const SearchPlan& plan = *rec.plan;
  const InnerLiteral* inner = plan.inner();
  InnerTally& tally = scratch.inners();
  if (inner == nullptr || tally.gaveWay) return std::nullopt;
  ClassRun::Tally& runsTally = scratch.classRuns();
  const ClassRun* runs = plan.classRunShape();
  const auto first = static_cast<std::size_t>(pos);
  std::size_t misses = 0;
  for (std::size_t from = first;;) {
    const InnerHit hit = InnerStart(*inner, InnerDfa(m, plan), text, from);
    if (hit.outcome == Dfa::Outcome::NoMatch) {
      pos = -1;
      return std::nullopt;
    }
    if (hit.outcome != Dfa::Outcome::Match) return std::nullopt;
    tally.Note(hit.start == pos);
    pos = hit.start;
    if (inner->last) {
      const auto end = static_cast<int>(hit.literalAt + inner->literal.size());
      return Bounded(rec, m, text, pos, end, caps);
    }
    if (!inner->bounded) {
      // The leftmost match from the candidate start is the search's answer;
      // mostly it begins there.
      if (runs == nullptr || runsTally.gaveWay) return std::nullopt;
      if (const Verdict v = RunsAt(*runs, rec.longest, text, pos, caps)) return v;
      return RunsFrom(*runs, rec.longest, runsTally, text, pos, caps, nullptr);
    }
    // Where groups are wanted, the runs give them as they read the match;
    // for its bounds alone, the anchored DFA reads a few bytes faster.
    if (runs != nullptr && caps.size() > 2) {
      if (const Verdict v = RunsAt(*runs, rec.longest, text, pos, caps)) return v;
    } else {
      const Dfa::Result end = ForwardDfa(m, rec, plan).searchForward(text, pos, true, caps.empty());
      if (end.outcome == Dfa::Outcome::Match) return Bounded(rec, m, text, pos, end.pos, caps);
      if (end.outcome != Dfa::Outcome::NoMatch) return std::nullopt;
    }
    // No match starts at or before this copy; the DFA reads on from its
    // next byte when the copies fail too often.
    from = hit.literalAt + 1;
    if (TooDense(++misses, from - first)) {
      pos = static_cast<int>(from);
      return std::nullopt;
    }
  }
}

// Searches through the copies of the literal that ends the pattern: a match
// test reads backwards from each copy to the first start it meets; where
// the bounds are wanted and a run of one class comes before the literal,
// the smallest start found from the first copy that ends a match is the
// leftmost match's, whose end the anchored DFA then finds. Nothing when the
// copies gave up (see SuffixTally for when the operation stops trying).
Verdict WithSuffixLiteral(const Record& rec, Machine& m, Scratch& scratch, std::string_view text,
                          int pos, std::span<int> caps) {
  const SearchPlan& plan = *rec.plan;
  const SuffixLiteral* suffix = plan.suffix();
  if (suffix == nullptr) return std::nullopt;
  const auto from = static_cast<std::size_t>(pos);
  if (caps.empty()) {
    // One after an ASCII run was tried before the machine was leased.
    if (suffix->asciiRun) return std::nullopt;
    const Dfa::Outcome outcome = SuffixMatchTest(*suffix, SuffixDfa(m, plan), text, from);
    if (outcome == Dfa::Outcome::Failed) return std::nullopt;
    return outcome == Dfa::Outcome::Match;
  }
  SuffixTally& tally = scratch.suffixes();
  if (!suffix->runBefore || tally.gaveWay) return std::nullopt;
  const SuffixStartHit hit = SuffixStart(*suffix, SuffixDfa(m, plan), text, from);
  if (hit.outcome == Dfa::Outcome::NoMatch) return false;
  tally.Note(hit.outcome != Dfa::Outcome::Match);
  if (hit.outcome != Dfa::Outcome::Match) return std::nullopt;
  const Dfa::Result end = ForwardDfa(m, rec, plan).searchForward(text, hit.start, true, false);
  if (end.outcome != Dfa::Outcome::Match) return std::nullopt;
  return Bounded(rec, m, text, hit.start, end.pos, caps);
}

// Finds the match by anchored tries from the positions where one can begin
// (see Dfa::searchByStarts); otherwise nothing, with pos moved to where the
// search must go on.
Verdict ByStarts(const Record& rec, Machine& m, Dfa& forward, Dfa::StartTally& tally,
                 std::string_view text, int& pos, std::span<int> caps) {
  const Dfa::Span span = forward.searchByStarts(text, pos, tally);
  if (span.outcome == Dfa::Outcome::NoMatch) return false;
  if (span.outcome != Dfa::Outcome::Match) {
    pos = span.start;
    return std::nullopt;
  }
  return Bounded(rec, m, text, span.start, span.end, caps);
}

Verdict WithDfa(const Record& rec, Machine& m, Scratch& scratch, std::string_view text, int pos,
                std::span<int> caps) {
  const SearchPlan& plan = *rec.plan;
  Dfa::StartTally& tally = scratch.starts();
  const bool anchored = (rec.cond & EmptyBeginText) != 0;
  if (!anchored) {
    if (const Verdict v = WithInnerLiteral(rec, m, scratch, text, pos, caps)) return v;
    if (pos < 0) return false;
    if (const Verdict v = WithSuffixLiteral(rec, m, scratch, text, pos, caps)) return v;
  }
  Dfa& forward = ForwardDfa(m, rec, plan);
  // Where the match's start is wanted, tries from where matches can begin
  // spare the backward scan while they mostly succeed.
  if (!anchored && !caps.empty() && tally.worthIt()) {
    if (const Verdict v = ByStarts(rec, m, forward, tally, text, pos, caps)) return v;
  }
  const Dfa::Result end = forward.searchForward(text, pos, anchored, caps.empty());
  if (end.outcome == Dfa::Outcome::Failed) {
    if (anchored || forward.failedAnchored()) return std::nullopt;
    return ByTries(rec, m, forward, text, pos, caps);
  }
  if (end.outcome == Dfa::Outcome::NoMatch) return false;
  if (caps.empty()) return true;
  const Dfa::Result start = ReverseDfa(m, plan).searchReverse(text, pos, end.pos);
  if (start.outcome != Dfa::Outcome::Match) return std::nullopt;
  return Bounded(rec, m, text, start.pos, end.pos, caps);
}

}  // namespace

std::size_t SearchAhead(const Record& rec, Scratch& scratch, std::string_view text, int pos,
                        std::span<MatchBounds> ahead, bool& exhausted) {
  exhausted = false;
  // Only where Execute, from any position, would go straight to the literal
  // scan, the class run or the tries: no inner literal (or one the operation
  // has left), no anchor, no forced machine.
  const SearchPlan& plan = *rec.plan;
  if (MachineForced() || rec.cond == EmptyImpossible || (rec.cond & EmptyBeginText) != 0 ||
      !InRange(text.size(), pos)) {
    return 0;
  }
  std::size_t found = 0;
  if (MadeOfLiterals(plan)) {
    // Literals are never empty: each match goes on from the end of the last.
    for (; found < ahead.size(); ++found) {
      const std::optional<MatchBounds> m = NextLiteral(rec, plan, text, pos);
      if (!m) {
        exhausted = true;
        break;
      }
      ahead[found] = *m;
      pos = m->end;
    }
    return found;
  }
  ClassRun::Tally& runs = scratch.classRuns();
  if (const ClassRun* run = plan.classRun(); run != nullptr && !runs.gaveWay) {
    // A match after the runs gave way, or an empty one, is left to Execute.
    return run->SearchAhead(text, pos, rec.longest, runs,
                            plan.prefilter ? &*plan.prefilter : nullptr, ahead, exhausted);
  }
  if (plan.inner() != nullptr && !scratch.inners().gaveWay) return 0;
  Dfa::StartTally& tally = scratch.starts();
  Dfa& forward = ForwardDfa(scratch.machine(), rec, plan);
  if (!tally.worthIt()) return 0;
  // An empty match, or a search the tries cannot finish, is left to Execute.
  return forward.searchAheadByStarts(text, pos, tally, ahead, exhausted);
}

bool Execute(const Record& rec, Scratch& scratch, std::string_view text, int pos,
             std::span<int> caps) {
  if (!InRange(text.size(), pos)) return false;
  // Odd counts keep the machine's widening rule.
  const bool fast = caps.size() % 2 == 0 && !MachineForced();
  if (fast) {
    if (const Verdict v = WithoutMachine(rec, text, pos, caps)) return *v;
    if (const Verdict v = WithClassRun(rec, scratch.classRuns(), text, pos, caps)) return *v;
    if (const Verdict v = WithSuffixAfterRun(rec, text, pos, caps)) return *v;
  }
  Machine& m = scratch.machine();
  m.inputString.reset(text);
  if (fast) {
    if (const Verdict v = WithDfa(rec, m, scratch, text, pos, caps)) return *v;
  }
  return RunMachine(m, m.inputString, pos, caps);
}

namespace {

// Execute for a single search, with a scratch of its own.
[[gnu::noinline]] bool OnceWithScratch(const Record& rec, std::string_view text, int pos,
                                       std::span<int> caps) {
  Scratch scratch(rec);
  return Execute(rec, scratch, text, pos, caps);
}

// A single search of a pattern made of literals: the literal scan answers
// with no scratch made (Execute would ask it first too). A match test
// (MatchTest: no positions, from the start) is made a function of its own,
// which knows that.
template <bool MatchTest>
[[gnu::noinline]] bool OnceByLiterals(const Record& rec, std::string_view text, int pos,
                                      std::span<int> caps) {
  if constexpr (MatchTest) pos = 0, caps = {};
  if (caps.size() % 2 == 0 && !MachineForced() && InRange(text.size(), pos)) {
    if (const Verdict v = WithoutMachine(rec, text, pos, caps)) return *v;
  }
  return OnceWithScratch(rec, text, pos, caps);
}

// A single search of a pattern made of class runs: they answer alone, with
// nothing set up for the other searches, where Execute would go straight to
// them (no condition at the match's start, no forced machine); where they
// give way, Execute goes on from where they stopped with their tally.
template <bool MatchTest>
[[gnu::noinline]] bool OnceByRuns(const Record& rec, std::string_view text, int pos,
                                  std::span<int> caps) {
  if constexpr (MatchTest) pos = 0, caps = {};
  const SearchPlan& plan = *rec.plan;
  if (rec.cond == EmptyImpossible || (rec.cond & EmptyBeginText) != 0 || caps.size() % 2 != 0 ||
      MachineForced() || !InRange(text.size(), pos)) {
    return OnceWithScratch(rec, text, pos, caps);
  }
  ClassRun::Tally tally;
  const Prefilter* skip = plan.prefilter ? &*plan.prefilter : nullptr;
  if (const Verdict v = RunsFrom(*plan.classRun(), rec.longest, tally, text, pos, caps, skip)) {
    return *v;
  }
  Scratch scratch(rec);
  scratch.classRuns() = tally;
  return Execute(rec, scratch, text, pos, caps);
}

template <bool MatchTest>
bool OnceFirst(const Record& rec, std::string_view text, int pos, std::span<int> caps);

// Execute for a single search: each kind of plan jumps to its own function,
// so that none pays the set-up of another.
template <bool MatchTest>
bool ExecuteOnce(const Record& rec, std::string_view text, int pos, std::span<int> caps) {
  switch (rec.plan->route()) {
    case SearchPlan::Route::Literals:
      return OnceByLiterals<MatchTest>(rec, text, pos, caps);
    case SearchPlan::Route::ClassRuns:
      return OnceByRuns<MatchTest>(rec, text, pos, caps);
    case SearchPlan::Route::Other:
      break;
    case SearchPlan::Route::Unbuilt:
      return OnceFirst<MatchTest>(rec, text, pos, caps);
  }
  return OnceWithScratch(rec, text, pos, caps);
}

template <bool MatchTest>
[[gnu::noinline]] bool OnceFirst(const Record& rec, std::string_view text, int pos,
                                 std::span<int> caps) {
  rec.plan->build();
  return ExecuteOnce<MatchTest>(rec, text, pos, caps);
}

}  // namespace

std::optional<Positions> doExecute(const Regexp& re, RuneReader* reader,
                                   std::optional<std::span<const std::uint8_t>> bytes,
                                   std::string_view str, int pos, int ncap) {
  // A negative count acts as 0. Up to a few groups the positions are found
  // on the stack, so that a search without a match allocates nothing.
  const auto count = static_cast<std::size_t>(std::max(ncap, 0));
  std::array<int, 20> small;
  Positions large(count > small.size() ? count : 0);
  const std::span<int> caps =
      count > small.size() ? std::span<int>(large) : std::span<int>(small).first(count);
  const Record& rec = RecordOf(re);
  bool found = false;
  if (reader != nullptr) {
    Scratch scratch(rec);
    Machine& m = scratch.machine();
    m.inputReader.reset(*reader);
    found = RunMachine(m, m.inputReader, pos, caps);
  } else {
    found = ExecuteOnce<false>(rec, bytes ? AsView(*bytes) : str, pos, caps);
  }
  if (!found) return std::nullopt;
  if (!large.empty()) return large;
  return Positions(caps.begin(), caps.end());
}

}  // namespace detail

bool Regexp::MatchString(std::string_view s) const {
  return detail::ExecuteOnce<true>(*record_, s, 0, {});
}

bool Regexp::Match(std::span<const std::uint8_t> b) const {
  return MatchString(detail::AsView(b));
}

bool Regexp::MatchReader(RuneReader& r) const {
  return detail::doExecute(*this, &r, std::nullopt, {}, 0, 0).has_value();
}

RuneReader::Read StringReader::ReadRune() {
  if (pos_ >= text_.size()) return {NoRune, 0, true};
  const utf8::Decoded d = utf8::DecodeRune(text_, pos_);
  pos_ += static_cast<std::size_t>(d.width);
  return {d.rune, d.width, false};
}

}  // namespace regexp

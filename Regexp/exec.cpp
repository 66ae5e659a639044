// The search entry that every match operation runs through, the simplest of
// those operations (does the pattern match anywhere?), and the character
// reader over a string. Texts in memory go to the fastest executor that gives
// the machine's answer: a substring scan for literal patterns, the lazy DFA
// for whether and where a match lies (forward for its end, backward for its
// start), then the backtracker or the machine over the match alone for its
// groups. A reader's text, a forced switch and a DFA that gave up go to the
// machine over the whole search.
#include "Regexp/exec.h"

#include <algorithm>

#include "Regexp/machine.h"
#include "Regexp/strategy.h"
#include "Regexp/syntax/compile.h"
#include "Regexp/unicode/utf8.h"

namespace regexp {
namespace detail {

SearchPlan::SearchPlan(Tree tree, const Node* simplified, const Prog& prog)
    : prefilter(Prefilter::Build(prog)),
      prog_(&prog),
      tree_(std::move(tree)),
      simplified_(simplified) {
  const LiteralPrefixInfo prefix = ComputeLiteralPrefix(prog);
  if (prefix.complete) literal = prefix.prefix;
}

void SearchPlan::build() const {
  std::call_once(built_, [this] {
    classes_.emplace(*prog_);
    reverse_ = CompileReversed(simplified_);
    tree_.reset();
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

namespace {

// A machine from the record's cache, handed back whatever the outcome.
class Lease {
 public:
  explicit Lease(const Regexp& re) : rec_(RecordOf(re)), m_(rec_.get()) {}
  ~Lease() { rec_.put(std::move(m_)); }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  Machine* operator->() const { return m_.get(); }
  Machine& operator*() const { return *m_; }

 private:
  const Record& rec_;
  std::unique_ptr<Machine> m_;
};

template <class Input>
std::optional<Positions> RunMachine(Machine& m, Input& in, int pos, int ncap) {
  m.init(ncap);
  if (!m.match(in, pos)) return std::nullopt;
  const std::span<const int> caps = m.captures();
  return Positions(caps.begin(), caps.end());
}

bool InRange(std::size_t size, int pos) {
  return size <= MaxTextSize && pos >= 0 && static_cast<std::size_t>(pos) <= size;
}

// A fast path's verdict: the search's answer, or nothing when the fast path
// cannot give it and the machine must run.
using Verdict = std::optional<std::optional<Positions>>;

const Verdict NoMatch{std::optional<Positions>()};

Verdict Found(int start, int end, int ncap) {
  return ncap == 0 ? Verdict(Positions()) : Verdict(Positions{start, end});
}

// Patterns made of literals only: every match is found by scanning for them.
Verdict Literals(const Regexp& re, const SearchPlan& plan, std::string_view text, int pos,
                 int ncap) {
  if (!plan.literal.empty()) {
    const std::size_t at = text.find(plan.literal, static_cast<std::size_t>(pos));
    if (at == std::string_view::npos) return NoMatch;
    const auto start = static_cast<int>(at);
    return Found(start, start + static_cast<int>(plan.literal.size()), ncap);
  }
  if (plan.prefilter && plan.prefilter->Exact()) {
    for (auto from = static_cast<std::size_t>(pos); from < text.size();) {
      const std::size_t at = plan.prefilter->Next(text, from);
      if (at == std::string_view::npos || at >= text.size()) break;
      const int length = plan.prefilter->MatchLengthAt(text, at, RecordOf(re).longest);
      if (length >= 0) return Found(static_cast<int>(at), static_cast<int>(at) + length, ncap);
      from = at + 1;
    }
    return NoMatch;
  }
  return std::nullopt;
}

Dfa& ForwardDfa(Machine& m, const Regexp& re, const SearchPlan& plan) {
  if (!m.forward || m.forward->longest() != RecordOf(re).longest) {
    const StartSkip skip{plan.prefilter ? &*plan.prefilter : nullptr, RecordOf(re).prefix};
    m.forward =
        std::make_unique<Dfa>(RecordOf(re).prog, plan.classes(), RecordOf(re).longest, skip);
  }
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

// The groups of the match known to span [start, end]: only that stretch is
// searched, anchored at its start. A search from start gives the same groups
// as one from an earlier position, since no match begins in between.
template <class Input>
Verdict Groups(const Regexp& re, Machine& m, Input& in, int start, int end, int ncap) {
  const Prog& prog = RecordOf(re).prog;
  if (Backtracker::CanRun(prog, static_cast<std::size_t>(end - start))) {
    Positions caps(static_cast<std::size_t>(ncap), -1);
    const auto slots =
        std::min<std::size_t>(caps.size(), static_cast<std::size_t>(std::max(prog.numCap, 2)));
    if (m.backtracker.Run(prog, RecordOf(re).cond, RecordOf(re).longest, in, start, end, true,
                          std::span<int>(caps.data(), slots))) {
      return caps;
    }
  }
  // The match is known to be there; should the machine disagree, it decides
  // from the original position instead.
  std::optional<Positions> found = RunMachine(m, in, start, ncap);
  if (!found) return std::nullopt;
  return Verdict(std::move(found));
}

// Answers that need no machine: searches no match can satisfy, and patterns
// made of literals. Checked before a machine is leased from the record.
Verdict WithoutMachine(const Regexp& re, std::string_view text, int pos, int ncap) {
  const EmptyOp cond = RecordOf(re).cond;
  if (cond == EmptyImpossible) return NoMatch;
  // Such a match can only begin at the beginning of the text.
  if ((cond & EmptyBeginText) != 0 && pos != 0) return NoMatch;
  if (ncap <= 2) return Literals(re, SearchPlan::Of(re), text, pos, ncap);
  return std::nullopt;
}

// When the forward DFA has given up on unanchored searches (a large bounded
// repeat makes every position of a match need states of its own), anchored
// tries from each position find the leftmost match and its end; the machine
// goes on from where they stop if they read too much of the text again.
template <class Input>
Verdict ByTries(const Regexp& re, Machine& m, Input& in, Dfa& forward, std::string_view text,
                int pos, int ncap) {
  const Prog& prog = RecordOf(re).prog;
  const auto allowance = static_cast<std::int64_t>(8 * prog.inst.size() + 4096);
  const Dfa::Span span = forward.searchByTries(text, pos, ncap == 0, allowance);
  if (span.outcome == Dfa::Outcome::NoMatch) return NoMatch;
  if (span.outcome != Dfa::Outcome::Match) return Verdict(RunMachine(m, in, span.start, ncap));
  if (ncap <= 2) return Found(span.start, span.end, ncap);
  return Groups(re, m, in, span.start, span.end, ncap);
}

template <class Input>
Verdict WithDfa(const Regexp& re, Machine& m, Input& in, std::string_view text, int pos, int ncap) {
  const SearchPlan& plan = SearchPlan::Of(re);
  const bool anchored = (RecordOf(re).cond & EmptyBeginText) != 0;
  Dfa& forward = ForwardDfa(m, re, plan);
  const Dfa::Result end = forward.searchForward(text, pos, anchored, ncap == 0);
  if (end.outcome == Dfa::Outcome::Failed) {
    if (anchored || forward.failedAnchored()) return std::nullopt;
    return ByTries(re, m, in, forward, text, pos, ncap);
  }
  if (end.outcome == Dfa::Outcome::NoMatch) return NoMatch;
  if (ncap == 0) return Found(0, 0, 0);
  const Dfa::Result start = ReverseDfa(m, plan).searchReverse(text, pos, end.pos);
  if (start.outcome != Dfa::Outcome::Match) return std::nullopt;
  if (ncap == 2) return Found(start.pos, end.pos, 2);
  return Groups(re, m, in, start.pos, end.pos, ncap);
}

template <class Input, class Text>
std::optional<Positions> Search(const Regexp& re, Input Machine::*input, Text text,
                                std::string_view view, int pos, int ncap) {
  // A negative count acts as 0; odd counts keep the machine's widening rule.
  ncap = std::max(ncap, 0);
  const bool fast = !MachineForced() && ncap % 2 == 0;
  if (fast) {
    if (Verdict v = WithoutMachine(re, view, pos, ncap)) return std::move(*v);
  }
  Lease m(re);
  Input& in = (*m).*input;
  in.reset(text);
  if (fast) {
    if (Verdict v = WithDfa(re, *m, in, view, pos, ncap)) return std::move(*v);
  }
  return RunMachine(*m, in, pos, ncap);
}

std::string_view AsView(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::optional<Positions> doExecute(const Regexp& re, RuneReader* reader,
                                   std::optional<std::span<const std::uint8_t>> bytes,
                                   std::string_view str, int pos, int ncap) {
  if (reader != nullptr) {
    Lease m(re);
    m->inputReader.reset(*reader);
    return RunMachine(*m, m->inputReader, pos, ncap);
  }
  if (bytes) {
    if (!InRange(bytes->size(), pos)) return std::nullopt;
    return Search(re, &Machine::inputBytes, *bytes, AsView(*bytes), pos, ncap);
  }
  if (!InRange(str.size(), pos)) return std::nullopt;
  return Search(re, &Machine::inputString, str, str, pos, ncap);
}

}  // namespace detail

bool Regexp::MatchString(std::string_view s) const {
  return detail::doExecute(*this, nullptr, std::nullopt, s, 0, 0).has_value();
}

bool Regexp::Match(std::span<const std::uint8_t> b) const {
  return detail::doExecute(*this, nullptr, b, {}, 0, 0).has_value();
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

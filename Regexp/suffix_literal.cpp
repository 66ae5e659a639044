// Finding the literal that ends a pattern, and the match test that reads
// backwards from its copies.
#include "Regexp/suffix_literal.h"

#include <algorithm>
#include <utility>

#include "Regexp/inner_literal.h"
#include "Regexp/regexp.h"
#include "Regexp/syntax/compile.h"
#include "Regexp/unicode/utf8.h"

namespace regexp::detail {

namespace {

// Whether the node reads no character: it only tests where it stands.
bool IsCondition(Op op) {
  switch (op) {
    case Op::BeginLine:
    case Op::EndLine:
    case Op::BeginText:
    case Op::EndText:
    case Op::WordBoundary:
    case Op::NoWordBoundary:
    case Op::EmptyMatch:
      return true;
    default:
      return false;
  }
}

// Whether the node repeats one character class with no upper bound.
bool IsOpenRun(const Node* n) {
  if (!IsOpenRepeat(n)) return false;
  const Node* x = n->sub[0];
  return x->op == Op::CharClass || x->op == Op::AnyChar || x->op == Op::AnyCharNotNL ||
         (x->op == Op::Literal && x->runes.size() == 1);
}

// Whether the items are conditions around exactly one open run.
bool RunAmongConditions(const std::vector<Node*>& items, std::size_t end) {
  std::size_t runs = 0;
  for (std::size_t k = 0; k < end; ++k) {
    if (IsOpenRun(items[k])) {
      ++runs;
    } else if (!IsCondition(items[k]->op)) {
      return false;
    }
  }
  return runs == 1;
}

}  // namespace

std::optional<SuffixLiteral> FindSuffixLiteral(Tree& tree, const Node* simplified) {
  if (simplified == nullptr || simplified->op != Op::Concat || simplified->sub.size() < 2) {
    return std::nullopt;
  }
  const std::vector<Node*>& items = simplified->sub;
  std::size_t i = items.size() - 1;
  while (i > 0 && IsCondition(items[i]->op)) --i;
  const Node* last = items[i];
  if (i == 0 || last->op != Op::Literal || (last->flags & FoldCase) != 0 || last->runes.empty()) {
    return std::nullopt;
  }
  // U+FFFD also stands for each byte that begins no valid sequence, which a
  // scan for its three bytes would pass by.
  if (std::ranges::find(last->runes, RuneError) != last->runes.end()) return std::nullopt;
  std::string literal;
  for (Rune r : last->runes) utf8::AppendRune(literal, r);
  const bool runBefore = RunAmongConditions(items, i);
  Prefilter scan = Prefilter::ForLiteral(literal);
  if (i + 1 < items.size()) {
    const std::size_t readFrom = literal.size();
    return SuffixLiteral{std::move(literal), CompileReversed(simplified), readFrom, std::move(scan),
                         runBefore, std::nullopt};
  }
  Node* prefix = tree.make(Op::Concat, simplified->flags);
  prefix->sub.assign(items.begin(), items.end() - 1);
  // x{n,}, simplified to copies of x before x+, is one run as well.
  std::optional<AsciiRun> asciiRun = AsciiRunOf(std::span<const Node* const>(items).first(i));
  return SuffixLiteral{std::move(literal), CompileReversed(prefix),           0,
                       std::move(scan),    runBefore || asciiRun.has_value(), std::move(asciiRun)};
}

namespace {

// The copies in turn, from pos, until one is the end of a match:
// fromCopy(at) reads backwards from the copy at `at` and gives the start it
// finds (Match), NoMatch, or Failed; readSoFar() the bytes those readings
// have read, which with the failed copies decides when to give up.
template <class FromCopy, class ReadSoFar>
[[gnu::always_inline]] inline SuffixStartHit EachCopy(const SuffixLiteral& suffix,
                                                      std::string_view text, std::size_t pos,
                                                      const FromCopy& fromCopy,
                                                      const ReadSoFar& readSoFar) {
  std::size_t misses = 0;
  for (std::size_t from = pos; from <= text.size();) {
    const std::size_t at = suffix.scan.Next(text, from);
    if (at == std::string_view::npos) return {Dfa::Outcome::NoMatch};
    const SuffixStartHit hit = fromCopy(at);
    if (hit.outcome != Dfa::Outcome::NoMatch) return hit;
    from = at + 1;
    const auto passed = static_cast<std::int64_t>(from - pos);
    if (TooDense(++misses, from - pos) ||
        readSoFar() > SuffixBackAllowance + SuffixBackPerByte * passed) {
      return {Dfa::Outcome::Failed};
    }
  }
  return {Dfa::Outcome::NoMatch};
}

// For a suffix with an ASCII run before it: from each copy the members
// before it are counted, as far back as a start needs (all the way for the
// smallest start, the run's fewest with `earliest`).
SuffixStartHit FromCopiesAfterRun(const SuffixLiteral& suffix, std::string_view text,
                                  std::size_t pos, bool earliest) {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const AsciiRun& run = *suffix.asciiRun;
  const auto need = static_cast<std::size_t>(run.min);
  std::int64_t readBack = 0;
  return EachCopy(
      suffix, text, pos,
      [&](std::size_t at) -> SuffixStartHit {
        const std::size_t floor = earliest && at - pos > need ? at - need : pos;
        const std::size_t start = run.StartBefore(data, floor, at);
        readBack += static_cast<std::int64_t>(at - start);
        if (at - start < need) return {Dfa::Outcome::NoMatch};
        return {Dfa::Outcome::Match, static_cast<int>(start)};
      },
      [&] { return readBack; });
}

// Each copy read backwards by the DFA (down to pos): the start the reading
// gives (the smallest, or with `earliest` the first it meets).
SuffixStartHit FromCopies(const SuffixLiteral& suffix, Dfa& reversedPrefix, std::string_view text,
                          std::size_t pos, bool earliest) {
  if (suffix.asciiRun) return FromCopiesAfterRun(suffix, text, pos, earliest);
  const std::int64_t before = reversedPrefix.scanned();
  return EachCopy(
      suffix, text, pos,
      [&](std::size_t at) -> SuffixStartHit {
        const Dfa::Result start = reversedPrefix.searchReverse(
            text, static_cast<int>(pos), static_cast<int>(at + suffix.readFrom), earliest);
        if (start.outcome == Dfa::Outcome::Match) return {Dfa::Outcome::Match, start.pos};
        if (start.outcome == Dfa::Outcome::NoMatch) return {Dfa::Outcome::NoMatch};
        return {Dfa::Outcome::Failed};
      },
      [&] { return reversedPrefix.scanned() - before; });
}

}  // namespace

SuffixStartHit SuffixStart(const SuffixLiteral& suffix, Dfa& reversed, std::string_view text,
                           std::size_t pos) {
  return FromCopies(suffix, reversed, text, pos, false);
}

Dfa::Outcome SuffixMatchTest(const SuffixLiteral& suffix, Dfa& reversedPrefix,
                             std::string_view text, std::size_t pos) {
  return FromCopies(suffix, reversedPrefix, text, pos, true).outcome;
}

Dfa::Outcome SuffixMatchTestAfterRun(const SuffixLiteral& suffix, std::string_view text,
                                     std::size_t pos) {
  return FromCopiesAfterRun(suffix, text, pos, true).outcome;
}

}  // namespace regexp::detail

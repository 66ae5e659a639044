// Finding the literal that ends a pattern, and the match test that reads
// backwards from its copies.
#include "Regexp/suffix_literal.h"

#include <algorithm>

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
  const bool open = n->op == Op::Star || n->op == Op::Plus || (n->op == Op::Repeat && n->max < 0);
  if (!open) return false;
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
  if (i + 1 < items.size()) {
    return SuffixLiteral{literal, CompileReversed(simplified), literal.size(),
                         Prefilter::ForLiteral(literal), runBefore};
  }
  Node* prefix = tree.make(Op::Concat, simplified->flags);
  prefix->sub.assign(items.begin(), items.end() - 1);
  return SuffixLiteral{literal, CompileReversed(prefix), 0, Prefilter::ForLiteral(literal),
                       runBefore};
}

namespace {

// The copies in turn, each read backwards (down to pos) until one is the
// end of a match: the start the reading gives (the smallest, or with
// `earliest` the first it meets), or why there is none.
SuffixStartHit FromCopies(const SuffixLiteral& suffix, Dfa& reversedPrefix, std::string_view text,
                          std::size_t pos, bool earliest) {
  const std::int64_t before = reversedPrefix.scanned();
  std::size_t misses = 0;
  for (std::size_t from = pos; from <= text.size();) {
    const std::size_t at = suffix.scan.Next(text, from);
    if (at == std::string_view::npos) return {Dfa::Outcome::NoMatch};
    const Dfa::Result start = reversedPrefix.searchReverse(
        text, static_cast<int>(pos), static_cast<int>(at + suffix.readFrom), earliest);
    if (start.outcome == Dfa::Outcome::Match) return {Dfa::Outcome::Match, start.pos};
    if (start.outcome != Dfa::Outcome::NoMatch) return {Dfa::Outcome::Failed};
    from = at + 1;
    const auto passed = static_cast<std::int64_t>(from - pos);
    if (TooDense(++misses, from - pos) ||
        reversedPrefix.scanned() - before > SuffixBackAllowance + SuffixBackPerByte * passed) {
      return {Dfa::Outcome::Failed};
    }
  }
  return {Dfa::Outcome::NoMatch};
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

}  // namespace regexp::detail

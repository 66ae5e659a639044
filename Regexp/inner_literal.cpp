// Finding a required inner literal in the simplified tree (a case-sensitive
// literal of the top-level sequence whose prefix can never read its first
// byte), and the search that starts from its occurrences.
#include "Regexp/inner_literal.h"

#include <algorithm>
#include <vector>

#include "Regexp/regexp.h"
#include "Regexp/syntax/compile.h"
#include "Regexp/unicode/unicode.h"
#include "Regexp/unicode/utf8.h"

namespace regexp::detail {
namespace {

// The characters whose UTF-8 form begins with the byte `lead`, as a range;
// for a byte that begins no character, an empty range.
std::pair<Rune, Rune> RunesLedBy(unsigned char lead) {
  if (lead < 0x80) return {lead, lead};
  if (lead >= 0xC2 && lead <= 0xDF) return {(lead & 0x1F) << 6, ((lead & 0x1F) << 6) | 0x3F};
  if (lead >= 0xE0 && lead <= 0xEF) return {(lead & 0x0F) << 12, ((lead & 0x0F) << 12) | 0xFFF};
  if (lead >= 0xF0 && lead <= 0xF4) return {(lead & 0x07) << 18, ((lead & 0x07) << 18) | 0x3FFFF};
  return {1, 0};
}

// Whether text read as character c can hold byte `lead`: c's own first byte,
// or, for a byte that is not ASCII, U+FFFD, which stands for a byte that
// starts no valid sequence.
bool Overlaps(Rune lo, Rune hi, unsigned char lead) {
  const auto [first, last] = RunesLedBy(lead);
  if (first <= last && lo <= last && first <= hi) return true;
  return lead >= 0x80 && lo <= RuneError && RuneError <= hi;
}

// Whether any text that `node` matches can hold the byte `lead`.
bool CanRead(const Node* node, unsigned char lead) {
  std::vector<const Node*> stack{node};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    switch (n->op) {
      case Op::Literal:
        for (Rune r : n->runes) {
          if (Overlaps(r, r, lead)) return true;
          if ((n->flags & FoldCase) == 0) continue;
          for (Rune f = unicode::SimpleFold(r); f != r; f = unicode::SimpleFold(f)) {
            if (Overlaps(f, f, lead)) return true;
          }
        }
        break;
      case Op::CharClass:
        for (std::size_t i = 0; i + 1 < n->runes.size(); i += 2) {
          if (Overlaps(n->runes[i], n->runes[i + 1], lead)) return true;
        }
        break;
      case Op::AnyChar:
      case Op::AnyCharNotNL:
        return true;
      default:
        for (const Node* sub : n->sub) stack.push_back(sub);
        break;
    }
  }
  return false;
}

std::string Utf8(const std::vector<Rune>& runes) {
  std::string bytes;
  for (Rune r : runes) utf8::AppendRune(bytes, r);
  return bytes;
}

}  // namespace

bool TooDense(std::size_t misses, std::size_t distance) {
  return misses >= InnerMissesToCheck && distance / misses < InnerMissDistance;
}

std::optional<InnerLiteral> FindInnerLiteral(Tree& tree, const Node* simplified) {
  if (simplified == nullptr || simplified->op != Op::Concat) return std::nullopt;
  const std::vector<Node*>& items = simplified->sub;
  for (std::size_t i = 1; i < items.size(); ++i) {
    const Node* item = items[i];
    if (item->op != Op::Literal || (item->flags & FoldCase) != 0 || item->runes.empty()) continue;
    // U+FFFD also stands for each byte that begins no valid sequence, which
    // a scan for its three bytes would pass by.
    if (std::ranges::find(item->runes, RuneError) != item->runes.end()) continue;
    const std::string literal = Utf8(item->runes);
    const auto lead = static_cast<unsigned char>(literal[0]);
    const bool clear = std::none_of(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(i),
                                    [lead](const Node* n) { return CanRead(n, lead); });
    if (!clear) continue;
    Node* prefix = tree.make(Op::Concat, simplified->flags);
    prefix->sub.assign(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(i));
    const bool bounded =
        std::none_of(items.begin() + static_cast<std::ptrdiff_t>(i) + 1, items.end(),
                     [lead](const Node* n) { return CanRead(n, lead); });
    const bool last = i + 1 == items.size();
    // Groups in the part before the literal do not change where it begins.
    return InnerLiteral{literal,
                        CompileReversed(prefix),
                        Prefilter::ForLiteral(literal),
                        bounded,
                        last,
                        AsciiRunOf(std::span<const Node* const>(items).first(i))};
  }
  return std::nullopt;
}

InnerHit InnerStart(const InnerLiteral& inner, Dfa& reversedPrefix, std::string_view text,
                    std::size_t pos) {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t misses = 0;
  for (std::size_t from = pos; from <= text.size();) {
    const std::size_t at = inner.scan.Next(text, from);
    if (at == std::string_view::npos) break;
    if (const std::optional<AsciiRun>& run = inner.asciiRun) {
      // The smallest start is where the members before the copy begin,
      // read back no further than the reverse scan would read.
      const std::size_t start = run->StartBefore(data, from, at);
      if (at - start >= static_cast<std::size_t>(run->min)) {
        return {Dfa::Outcome::Match, static_cast<int>(start), at};
      }
    } else {
      const Dfa::Result start =
          reversedPrefix.searchReverse(text, static_cast<int>(from), static_cast<int>(at));
      if (start.outcome == Dfa::Outcome::Match) return {start.outcome, start.pos, at};
      if (start.outcome != Dfa::Outcome::NoMatch) return {Dfa::Outcome::Failed};
    }
    from = at + 1;
    if (TooDense(++misses, from - pos)) return {Dfa::Outcome::Failed};
  }
  return {Dfa::Outcome::NoMatch};
}

}  // namespace regexp::detail

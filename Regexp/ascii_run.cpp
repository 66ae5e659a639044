// Telling a repetition of an ASCII-only class in the simplified tree.
#include "Regexp/ascii_run.h"

#include <vector>

#include "Regexp/unicode/utf8.h"

namespace regexp::detail {
namespace {

const Node* WithoutGroups(const Node* n) {
  while (n->op == Op::Capture) n = n->sub[0];
  return n;
}

}  // namespace

bool IsOpenRepeat(const Node* n) {
  return n->op == Op::Star || n->op == Op::Plus || (n->op == Op::Repeat && n->max < 0);
}

std::optional<AsciiRun> AsciiRunOf(std::span<const Node* const> parts) {
  if (parts.size() == 1) {
    const Node* only = WithoutGroups(parts[0]);
    // The recursion opens nested groups and concatenations level by level; an empty concatenation
    // ends at the check below, which must precede parts.back().
    if (only->op == Op::Concat) return AsciiRunOf(std::span<const Node* const>(only->sub));
  }
  if (parts.empty()) return std::nullopt;
  // The simplified x{n,} is n - 1 copies of x and then x+.
  const Node* last = WithoutGroups(parts.back());
  // Only groups around the repetition are looked through: a capture directly under it, as in
  // ([a-z])+, yields none.
  if (!IsOpenRepeat(last) || last->sub[0]->op != Op::CharClass) return std::nullopt;
  const Node* x = last->sub[0];
  for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
    const Node* copy = WithoutGroups(parts[k]);
    if (copy->op != Op::CharClass || copy->runes != x->runes) return std::nullopt;
  }
  AsciiRun run;
  for (std::size_t k = 0; k + 1 < x->runes.size(); k += 2) {
    // Testing both bounds first keeps r inside the 128 entries of members; one range reaching past
    // ASCII rejects the whole class.
    if (x->runes[k] < 0 || x->runes[k + 1] >= RuneSelf) return std::nullopt;
    for (Rune r = x->runes[k]; r <= x->runes[k + 1]; ++r) {
      run.members[static_cast<std::size_t>(r)] = true;
    }
  }
  // [0-9]{2,} as one copy and x+ gives repeated = 1, so min = 1 + 1 = 2.
  const int repeated = last->op == Op::Star ? 0 : last->op == Op::Plus ? 1 : last->min;
  run.min = static_cast<int>(parts.size() - 1) + repeated;
  return run;
}

}  // namespace regexp::detail

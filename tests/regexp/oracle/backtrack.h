// A deliberately naive backtracking matcher over the parsed syntax tree, used
// as an independent oracle for the matching machine: it tries the paths in
// the order Perl does, with a choice of rule for loop iterations that match empty.
#pragma once

#include <string_view>
#include <vector>

#include "Regexp/syntax/ast.h"

namespace regexp::oracle {

// Bounds on one search. Runs that exceed either report GaveUp instead of an
// answer, so a differential test can skip them. (MachineRule visits each
// place at most once per position, so it needs far fewer steps.)
struct BacktrackLimits {
  // Calls of the node matcher over all start positions of one search.
  long steps = 200000;
  // Nested calls: the matcher recurses once per node entered along the path
  // being tried (and once more per loop iteration and group end), so the
  // depth of a path is at most about (pattern nodes + repetition
  // iterations) x (text characters + 1); small generated cases stay far
  // below this bound and a run that reaches it gives up.
  int depth = 3000;
};

// What happens when an iteration of a repetition matches the empty string.
// The rules differ only when the repetition's body can match empty.
enum class EmptyIteration {
  // Perl's and PCRE2's rule: once the minimum count is met, an iteration that
  // consumed nothing ends the repetition and the match continues after it.
  EndsLoop,
  // The matching machine's rule. The machine runs the compiled program
  // breadth-first and drops a path that reaches an instruction already
  // visited at the same text position, by that path or by one it prefers.
  // The oracle follows the same rule over the places of the tree that stand
  // for those instructions (a node's entry, a group's end, a repetition's
  // branch points), knowing that x* is compiled as (?:x+)? when x can match
  // empty, x{n,} as n-1 copies of x then x+, x{n,m} as n copies then nested
  // optional ones (each copy its own code), and x** as x*. For one loop
  // (a *, a + or the x+ of {n,}) this gives:
  // - The loop's first iteration at an entry that matches empty ends the
  //   loop: the next iteration would start at the body's entry, already
  //   visited at this position, so only the way out remains.
  // - A later iteration that matches empty, after a non-empty one, is a dead
  //   end: it comes back to the loop's branch point, visited when the
  //   non-empty iteration ended, and dies there; the matcher backtracks into
  //   the other choices of that iteration, and only after them to leaving
  //   the loop from that branch point.
  // - Counted copies are no loop: after an empty copy the next one runs.
  // - Inside nested loops a place of the inner body may already have been
  //   passed at this position by the previous outer iteration, so a new
  //   outer iteration can die there even when it would consume text.
  // Examples, leftmost-first: (?:a*|b)* on abb matches 0-1 under EndsLoop
  // but 0-3 here (the empty a* of iteration 2 dies, so its alternative b is
  // tried before leaving); (a|)* on aa leaves group 1 at 2-2 under EndsLoop
  // but at 1-2 here (the third, empty iteration dies and the loop is left
  // after the second). Leftmost-longest, (a*?){2,}? on aa: group 1 at 1-2
  // under EndsLoop, 0-2 here (after the first loop iteration "a" ends at 1,
  // a second one that starts there dies at a*?'s branch point, passed at 1
  // already, so a*? of the first loop iteration takes both a's).
  MachineRule,
};

enum class Outcome { Match, NoMatch, GaveUp };

struct BacktrackResult {
  Outcome outcome = Outcome::NoMatch;
  // On a match: 2 * (number of groups + 1) byte offsets, start and end of the
  // whole match then of each group; -1 for a group that took no part.
  std::vector<int> caps;
};

// Searches `text` from byte `pos` for the leftmost match of the tree. With
// `longest`, every match at the leftmost start is explored and the longest
// kept (on equal length the first found); otherwise the first match found
// wins. `rule` says how iterations that match empty are treated. Conditions
// at pos (line and word boundaries) look at the text before it. The text is
// UTF-8; a byte that starts no valid sequence is U+FFFD of width 1.
BacktrackResult Backtrack(const detail::Node* root, std::string_view text, int pos, bool longest,
                          EmptyIteration rule, const BacktrackLimits& limits = {});

// Highest group number in the tree (0 without groups).
int CountGroups(const detail::Node* root);

// True when some repetition that may iterate more than once has a body that
// can match the empty string: the patterns where the two EmptyIteration
// rules, and so Perl-style engines and the machine, may give different
// answers.
bool HasRepeatedNullableBody(const detail::Node* root);

}  // namespace regexp::oracle

// The backtracking oracle: a continuation-passing matcher that walks the
// syntax tree directly, trying alternatives in preference order and undoing
// capture writes on the way back, plus the structural checks tests use.
#include "tests/regexp/oracle/backtrack.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "Regexp/regexp.h"
#include "Regexp/unicode/unicode.h"
#include "tests/regexp/oracle/utf8.h"

namespace regexp::oracle {
namespace {

using detail::Node;
using detail::Op;

bool IsWordByte(int byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= 'a' && byte <= 'z') || byte == '_';
}

// Whether `wanted` (stored as its orbit's canonical member) is in r's orbit.
bool FoldEquals(Rune r, Rune wanted) {
  if (r == wanted) return true;
  for (Rune f = unicode::SimpleFold(r); f != r; f = unicode::SimpleFold(f)) {
    if (f == wanted) return true;
  }
  return false;
}

bool InRanges(const std::vector<Rune>& ranges, Rune r) {
  for (std::size_t i = 0; i + 1 < ranges.size(); i += 2) {
    if (r >= ranges[i] && r <= ranges[i + 1]) return true;
  }
  return false;
}

// Every node of the tree, each after all of its children.
std::vector<const Node*> PostOrder(const Node* root) {
  std::vector<const Node*> preorder;
  std::vector<const Node*> stack = {root};
  while (!stack.empty()) {
    const Node* node = stack.back();
    stack.pop_back();
    preorder.push_back(node);
    for (const Node* sub : node->sub) stack.push_back(sub);
  }
  std::reverse(preorder.begin(), preorder.end());
  return preorder;
}

struct RepeatBounds {
  int min;
  int max;  // -1: unbounded
};

RepeatBounds BoundsOf(const Node* node) {
  switch (node->op) {
    case Op::Star:
      return {0, -1};
    case Op::Plus:
      return {1, -1};
    case Op::Quest:
      return {0, 1};
    default:
      return {node->min, node->max};
  }
}

bool IsRepetition(Op op) {
  return op == Op::Star || op == Op::Plus || op == Op::Quest || op == Op::Repeat;
}

// Whether each node of the tree can match the empty string.
std::unordered_map<const Node*, bool> NullableNodes(const Node* root) {
  std::unordered_map<const Node*, bool> nullable;
  for (const Node* node : PostOrder(root)) {
    bool canBeEmpty = true;  // empty-width assertions, EmptyMatch, Star, Quest
    switch (node->op) {
      case Op::NoMatch:
      case Op::Literal:
      case Op::CharClass:
      case Op::AnyCharNotNL:
      case Op::AnyChar:
        canBeEmpty = false;
        break;
      case Op::Concat:
        canBeEmpty = std::all_of(node->sub.begin(), node->sub.end(),
                                 [&](const Node* sub) { return nullable[sub]; });
        break;
      case Op::Alternate:
        canBeEmpty = std::any_of(node->sub.begin(), node->sub.end(),
                                 [&](const Node* sub) { return nullable[sub]; });
        break;
      case Op::Capture:
      case Op::Plus:
        canBeEmpty = nullable[node->sub[0]];
        break;
      case Op::Repeat:
        canBeEmpty = node->min == 0 || nullable[node->sub[0]];
        break;
      default:
        break;
    }
    nullable[node] = canBeEmpty;
  }
  return nullable;
}

// The places of the compiled program that a path can pass at one text
// position, named from the tree: a node's entry, a group's end, a loop's
// branch point, the branch that skips x? or an empty-bodied x*, and the branch
// before optional copy i of x{n,m}.
enum Role { EnterNode, GroupEnd, LoopBranch, SkipBranch, CopyBranch };

// What the matcher does after the part of the pattern it is matching now:
// a singly linked list living in the stack frames of the calls above.
struct Cont {
  enum Kind { Rest, Loop, CloseGroup } kind;
  const Node* node;
  int ctx;        // which copy of node's code: see Matcher::CopyContext
  int index;      // Rest: next sub of the Concat to match
  int count;      // Loop: iterations completed, including the one just ended
  int iterStart;  // Loop: where the iteration just ended began
  const Cont* next;
};

class Matcher {
 public:
  Matcher(const Node* root, std::string_view text, bool longest, EmptyIteration rule,
          const BacktrackLimits& limits)
      : text_(text),
        longest_(longest),
        rule_(rule),
        nullable_(NullableNodes(root)),
        limits_(limits),
        caps_(static_cast<std::size_t>(2 * (CountGroups(root) + 1)), -1) {}

  // Tries every start from pos on, leftmost first.
  BacktrackResult Search(const Node* root, int pos) {
    for (int start = pos;;) {
      std::fill(caps_.begin(), caps_.end(), -1);
      caps_[0] = start;
      Enter(root, 0, start, nullptr);
      if (gaveUp_) return {Outcome::GaveUp, {}};
      if (found_) return {Outcome::Match, best_};
      const int width = DecodeAt(text_, start).width;
      if (width == 0) return {Outcome::NoMatch, {}};
      start += width;
    }
  }

 private:
  // Returns true to stop the search: a leftmost-first match was found, the
  // longest possible match was found, or the budget ran out.
  bool Enter(const Node* node, int ctx, int pos, const Cont* k) {
    if (++steps_ > limits_.steps || depth_ >= limits_.depth) {
      gaveUp_ = true;
      return true;
    }
    if (!FirstVisit(node, ctx, EnterNode, pos)) return false;
    ++depth_;
    const bool stop = Dispatch(node, ctx, pos, k);
    --depth_;
    return stop;
  }

  // Under MachineRule, whether this is the search's first visit of the place;
  // every later arrival, along the same path or another, dies there.
  bool FirstVisit(const Node* node, int ctx, int role, int pos) {
    if (rule_ != EmptyIteration::MachineRule) return true;
    return visited_.insert({node, ctx, role, pos}).second;
  }

  bool Dispatch(const Node* node, int ctx, int pos, const Cont* k) {
    switch (node->op) {
      case Op::NoMatch:
        return false;
      case Op::EmptyMatch:
        return Run(k, pos);
      case Op::Literal:
        return MatchLiteral(node, pos, k);
      case Op::CharClass: {
        const Char c = DecodeAt(text_, pos);
        return c.width > 0 && InRanges(node->runes, c.rune) && Run(k, pos + c.width);
      }
      case Op::AnyCharNotNL: {
        const Char c = DecodeAt(text_, pos);
        return c.width > 0 && c.rune != '\n' && Run(k, pos + c.width);
      }
      case Op::AnyChar: {
        const Char c = DecodeAt(text_, pos);
        return c.width > 0 && Run(k, pos + c.width);
      }
      case Op::BeginLine:
        return (pos == 0 || ByteAt(pos - 1) == '\n') && Run(k, pos);
      case Op::EndLine:
        return (pos == Size() || ByteAt(pos) == '\n') && Run(k, pos);
      case Op::BeginText:
        return pos == 0 && Run(k, pos);
      case Op::EndText:
        return pos == Size() && Run(k, pos);
      case Op::WordBoundary:
        return AtWordBoundary(pos) && Run(k, pos);
      case Op::NoWordBoundary:
        return !AtWordBoundary(pos) && Run(k, pos);
      case Op::Capture:
        return MatchGroup(node, ctx, pos, k);
      case Op::Star:
      case Op::Plus:
      case Op::Quest:
        // The machine's code for x** is that of x*, and so on.
        if (rule_ == EmptyIteration::MachineRule && node->sub[0]->op == node->op &&
            (node->sub[0]->flags & detail::NonGreedy) == (node->flags & detail::NonGreedy)) {
          return Enter(node->sub[0], ctx, pos, k);
        }
        return LoopPoint(node, ctx, 0, pos, k);
      case Op::Repeat:
        return LoopPoint(node, ctx, 0, pos, k);
      case Op::Concat: {
        const Cont rest{Cont::Rest, node, ctx, 1, 0, 0, k};
        return Enter(node->sub[0], ctx, pos, &rest);
      }
      case Op::Alternate:
        for (const Node* sub : node->sub) {
          if (Enter(sub, ctx, pos, k)) return true;
        }
        return false;
    }
    return false;
  }

  // Continues with k at pos; no continuation left means a match ends here.
  bool Run(const Cont* k, int pos) {
    if (k == nullptr) return Accept(pos);
    switch (k->kind) {
      case Cont::Rest: {
        const auto& subs = k->node->sub;
        if (static_cast<std::size_t>(k->index) + 1 == subs.size()) {
          return Enter(subs.back(), k->ctx, pos, k->next);
        }
        const Cont rest{Cont::Rest, k->node, k->ctx, k->index + 1, 0, 0, k->next};
        return Enter(subs[static_cast<std::size_t>(k->index)], k->ctx, pos, &rest);
      }
      case Cont::Loop:
        if (pos == k->iterStart) return AfterEmptyIteration(k, pos);
        return LoopPoint(k->node, k->ctx, k->count, pos, k->next);
      case Cont::CloseGroup: {
        if (!FirstVisit(k->node, k->ctx, GroupEnd, pos)) return false;
        int& end = caps_[static_cast<std::size_t>(2 * k->node->cap + 1)];
        const int saved = end;
        end = pos;
        const bool stop = Run(k->next, pos);
        end = saved;
        return stop;
      }
    }
    return false;
  }

  // Where an iteration that consumed nothing leads; see EmptyIteration. Under
  // MachineRule the visits of the loop's places decide.
  bool AfterEmptyIteration(const Cont* k, int pos) {
    if (rule_ == EmptyIteration::EndsLoop && k->count >= BoundsOf(k->node).min) {
      return Run(k->next, pos);
    }
    return LoopPoint(k->node, k->ctx, k->count, pos, k->next);
  }

  // The branch instruction the machine passes when a repetition has `count`
  // iterations behind it, or -1 where its code has none: x{n,} is n-1 copies
  // then x+, x* is x+ behind a skip branch when x can match empty, x{n,m} is
  // n copies then nested optional ones.
  int BranchRole(const Node* node, int count) const {
    const RepeatBounds bounds = BoundsOf(node);
    if (bounds.max < 0) {
      if (count < bounds.min) return -1;
      if (count == 0 && nullable_.at(node->sub[0])) return SkipBranch;
      return LoopBranch;
    }
    if (count >= bounds.min && count < bounds.max) return CopyBranch + count;
    return -1;
  }

  // The code of a counted repetition's copies is written out once per copy
  // (x{n,}: n-1 copies, then one for the loop); contexts number the copies
  // of every enclosing repetition along the way.
  int CopyContext(int ctx, const Node* node, int count) {
    if (node->op != Op::Repeat) return ctx;
    const int copy = node->max >= 0 ? count : std::min(count, std::max(node->min - 1, 0));
    const auto [it, added] =
        contexts_.try_emplace({ctx, node, copy}, static_cast<int>(contexts_.size()) + 1);
    return it->second;
  }

  // A repetition with `count` iterations behind it, at pos: one more
  // iteration or leaving, in the order its greediness prefers.
  bool LoopPoint(const Node* node, int ctx, int count, int pos, const Cont* k) {
    const int role = BranchRole(node, count);
    if (role >= 0 && !FirstVisit(node, ctx, role, pos)) return false;
    const RepeatBounds bounds = BoundsOf(node);
    const bool mayIterate = bounds.max < 0 || count < bounds.max;
    const bool mayLeave = count >= bounds.min;
    const auto iterate = [&] {
      const Cont after{Cont::Loop, node, ctx, 0, count + 1, pos, k};
      return Enter(node->sub[0], CopyContext(ctx, node, count), pos, &after);
    };
    if (node->flags & detail::NonGreedy) {
      if (mayLeave && Run(k, pos)) return true;
      return mayIterate && iterate();
    }
    if (mayIterate && iterate()) return true;
    return mayLeave && Run(k, pos);
  }

  // Perl keeps the value of a group's last iteration: the start is written
  // on entry, the end on leaving, and both are undone when backtracking.
  bool MatchGroup(const Node* node, int ctx, int pos, const Cont* k) {
    int& start = caps_[static_cast<std::size_t>(2 * node->cap)];
    const int savedStart = start;
    start = pos;
    const Cont close{Cont::CloseGroup, node, ctx, 0, 0, 0, k};
    const bool stop = Enter(node->sub[0], ctx, pos, &close);
    start = savedStart;
    return stop;
  }

  bool MatchLiteral(const Node* node, int pos, const Cont* k) {
    const bool fold = (node->flags & FoldCase) != 0;
    for (Rune wanted : node->runes) {
      const Char c = DecodeAt(text_, pos);
      if (c.width == 0) return false;
      if (fold ? !FoldEquals(c.rune, wanted) : c.rune != wanted) return false;
      pos += c.width;
    }
    return Run(k, pos);
  }

  bool Accept(int pos) {
    if (!longest_) {
      best_ = caps_;
      best_[1] = pos;
      found_ = true;
      return true;
    }
    if (!found_ || pos > best_[1]) {
      best_ = caps_;
      best_[1] = pos;
      found_ = true;
    }
    // Nothing can be longer than a match that reaches the end.
    return pos == Size();
  }

  // ASCII word characters only: a byte of 0x80 or more belongs to a
  // character that is not a word character, whatever it decodes to.
  bool AtWordBoundary(int pos) const {
    const bool before = pos > 0 && IsWordByte(ByteAt(pos - 1));
    const bool after = pos < Size() && IsWordByte(ByteAt(pos));
    return before != after;
  }

  int Size() const { return static_cast<int>(text_.size()); }
  int ByteAt(int pos) const {
    return static_cast<unsigned char>(text_[static_cast<std::size_t>(pos)]);
  }

  std::string_view text_;
  bool longest_;
  EmptyIteration rule_;
  std::unordered_map<const Node*, bool> nullable_;
  // MachineRule: places visited so far, as (node, context, role, position),
  // kept across start positions as the machine's are; and the contexts.
  std::set<std::tuple<const Node*, int, int, int>> visited_;
  std::map<std::tuple<int, const Node*, int>, int> contexts_;
  BacktrackLimits limits_;
  std::vector<int> caps_;
  std::vector<int> best_;
  bool found_ = false;
  bool gaveUp_ = false;
  long steps_ = 0;
  int depth_ = 0;
};

}  // namespace

BacktrackResult Backtrack(const Node* root, std::string_view text, int pos, bool longest,
                          EmptyIteration rule, const BacktrackLimits& limits) {
  Matcher matcher(root, text, longest, rule, limits);
  return matcher.Search(root, pos);
}

int CountGroups(const Node* root) {
  int groups = 0;
  for (const Node* node : PostOrder(root)) {
    if (node->op == Op::Capture) groups = std::max(groups, node->cap);
  }
  return groups;
}

bool HasRepeatedNullableBody(const Node* root) {
  const std::unordered_map<const Node*, bool> nullable = NullableNodes(root);
  for (const Node* node : PostOrder(root)) {
    if (!IsRepetition(node->op)) continue;
    const RepeatBounds bounds = BoundsOf(node);
    const bool repeats = bounds.max < 0 || bounds.max > 1;
    if (repeats && nullable.at(node->sub[0])) return true;
  }
  return false;
}

}  // namespace regexp::oracle

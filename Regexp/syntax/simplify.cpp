// The simplifier: writes counted repetitions out as copies, stars, pluses and
// nested optionals, folds doubled repetition operators, and propagates the
// empty language upwards so that groups that can never match disappear.
#include "Regexp/syntax/simplify.h"

#include <cstddef>
#include <vector>

namespace regexp::detail {
namespace {

Node* MakeEmpty(Tree& tree, std::uint16_t flags) { return tree.make(Op::EmptyMatch, flags); }
Node* MakeNoMatch(Tree& tree, std::uint16_t flags) { return tree.make(Op::NoMatch, flags); }

// Star, Plus or Quest of an already simplified `sub`. A repetition of the
// empty string is the empty string; x** is x*, (x+)+ is x+ and (x?)? is x?
// when both operators prefer the same.
Node* Repetition(Tree& tree, Op op, std::uint16_t flags, Node* sub, Node* reuse = nullptr) {
  if (sub->op == Op::EmptyMatch) return sub;
  if (sub->op == Op::NoMatch) return op == Op::Plus ? sub : MakeEmpty(tree, flags);
  if (sub->op == op && (sub->flags & NonGreedy) == (flags & NonGreedy)) return sub;
  Node* node = reuse != nullptr ? reuse : tree.make(op, flags);
  node->sub.assign(1, sub);
  return node;
}

Node* ConcatOf(Tree& tree, std::uint16_t flags, std::vector<Node*> parts) {
  if (parts.empty()) return MakeEmpty(tree, flags);
  if (parts.size() == 1) return parts.front();
  Node* node = tree.make(Op::Concat, flags);
  node->sub = std::move(parts);
  return node;
}

// x{min,max} with x already simplified. The copies share `x`: the compiler
// only reads the tree, so one sub-tree may stand at several places.
Node* ExpandRepeat(Tree& tree, Node* repeat, Node* x) {
  const std::uint16_t flags = repeat->flags;
  const int min = repeat->min;
  const int max = repeat->max;
  if (x->op == Op::EmptyMatch || (min == 0 && max == 0)) return MakeEmpty(tree, flags);
  if (x->op == Op::NoMatch) return min == 0 ? MakeEmpty(tree, flags) : x;
  if (max == -1) {
    if (min == 0) return Repetition(tree, Op::Star, flags, x);
    std::vector<Node*> parts(static_cast<std::size_t>(min - 1), x);
    parts.push_back(Repetition(tree, Op::Plus, flags, x));
    return ConcatOf(tree, flags, std::move(parts));
  }
  std::vector<Node*> parts(static_cast<std::size_t>(min), x);
  if (max > min) {
    // (x(x(x)?)?)? for max - min optional copies, built from the inside out.
    Node* optional = Repetition(tree, Op::Quest, flags, x);
    for (int i = 1; i < max - min; ++i) {
      optional = Repetition(tree, Op::Quest, flags, ConcatOf(tree, flags, {x, optional}));
    }
    parts.push_back(optional);
  }
  return ConcatOf(tree, flags, std::move(parts));
}

// A concatenation without its EmptyMatch parts; NoMatch if any part is NoMatch.
Node* SimplifyConcat(Tree& tree, Node* node) {
  std::vector<Node*> kept;
  for (Node* part : node->sub) {
    if (part->op == Op::NoMatch) return part;
    if (part->op != Op::EmptyMatch) kept.push_back(part);
  }
  if (kept.size() == node->sub.size() && kept.size() > 1) return node;
  return ConcatOf(tree, node->flags, std::move(kept));
}

// An alternation without the branches that match nothing.
Node* SimplifyAlternate(Tree& tree, Node* node) {
  std::vector<Node*> kept;
  for (Node* branch : node->sub) {
    if (branch->op != Op::NoMatch) kept.push_back(branch);
  }
  if (kept.empty()) return MakeNoMatch(tree, node->flags);
  if (kept.size() == 1) return kept.front();
  node->sub = std::move(kept);
  return node;
}

// The replacement for `node`, whose children have already been simplified.
Node* SimplifyNode(Tree& tree, Node* node) {
  switch (node->op) {
    case Op::Capture:
      return node->sub[0]->op == Op::NoMatch ? node->sub[0] : node;
    case Op::Concat:
      return SimplifyConcat(tree, node);
    case Op::Alternate:
      return SimplifyAlternate(tree, node);
    case Op::Star:
    case Op::Plus:
    case Op::Quest:
      return Repetition(tree, node->op, node->flags, node->sub[0], node);
    case Op::Repeat:
      return ExpandRepeat(tree, node, node->sub[0]);
    default:
      return node;
  }
}

}  // namespace

Node* Simplify(Tree& tree, Node* root) {
  if (root == nullptr) return root;
  // Post-order walk with an explicit stack: a node is rewritten once all of
  // its children have been, their replacements waiting on `results`.
  struct Frame {
    Node* node;
    std::size_t next;
  };
  std::vector<Frame> stack{{root, 0}};
  std::vector<Node*> results;
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next < top.node->sub.size()) {
      Node* child = top.node->sub[top.next++];
      stack.push_back({child, 0});
      continue;
    }
    Node* node = top.node;
    stack.pop_back();
    const std::size_t first = results.size() - node->sub.size();
    for (std::size_t i = 0; i < node->sub.size(); ++i) node->sub[i] = results[first + i];
    results.resize(first);
    results.push_back(SimplifyNode(tree, node));
  }
  return results.back();
}

}  // namespace regexp::detail

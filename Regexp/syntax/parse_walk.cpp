// Walks over a finished syntax tree: the program-size estimate behind
// "expression too large", the highest group number and the group names.
// All of them use explicit stacks, so any depth is safe.

#include <algorithm>
#include <cstdint>
#include <utility>

#include "Regexp/syntax/parse.h"
#include "Regexp/syntax/parse_internal.h"

namespace regexp::detail {
namespace {

// Cost of a subtree once compiled: instructions and class ranges.
struct Cost {
  std::int64_t insts = 0;
  std::int64_t ranges = 0;
};

// Far above both limits, far below overflow even after multiplying by a
// repeat count.
constexpr std::int64_t kSaturated = std::int64_t{1} << 40;

std::int64_t Clamp(std::int64_t v) { return std::min(v, kSaturated); }

Cost LeafCost(const Node& node) {
  switch (node.op) {
    case Op::Literal: return {static_cast<std::int64_t>(node.runes.size()), 0};
    case Op::CharClass: return {1, static_cast<std::int64_t>(node.runes.size() / 2)};
    case Op::AnyChar: return {1, 1};
    case Op::AnyCharNotNL: return {1, 2};
    default: return {1, 0};
  }
}

// The estimate is an upper bound of what simplification and compilation
// produce, never an exact count:
//   literal of k runes: k        class, '.', assertion, empty, no-match: 1
//   capture: sub + 2             concat: sum of subs
//   alternate of k subs: sum + k - 1
//   star, plus: sub + 2 (the extra one covers a body that can match empty)
//   quest: sub + 1
//   x{n,m}: m copies of x, plus m - n + 1 for the optional copies' branches
//   x{n,}:  n + 1 copies of x, plus 2
// Class ranges are summed over all copies the same way.
Cost CombinedCost(const Node& node, const Cost* subs) {
  const std::size_t count = node.sub.size();
  Cost sum;
  for (std::size_t i = 0; i < count; ++i) {
    sum.insts = Clamp(sum.insts + subs[i].insts);
    sum.ranges = Clamp(sum.ranges + subs[i].ranges);
  }
  switch (node.op) {
    case Op::Capture:
    case Op::Star:
    case Op::Plus: return {sum.insts + 2, sum.ranges};
    case Op::Quest: return {sum.insts + 1, sum.ranges};
    case Op::Alternate: return {sum.insts + static_cast<std::int64_t>(count) - 1, sum.ranges};
    case Op::Repeat: {
      const std::int64_t copies = node.max < 0 ? node.min + 1 : node.max;
      const std::int64_t extra = node.max < 0 ? 2 : node.max - node.min + 1;
      return {Clamp(copies * sum.insts + extra), Clamp(copies * sum.ranges)};
    }
    default: return sum;
  }
}

Cost TreeCost(const Node* root) {
  std::vector<std::pair<const Node*, bool>> todo{{root, false}};
  std::vector<Cost> done;  // costs of finished subtrees, in walk order
  while (!todo.empty()) {
    auto [node, expanded] = todo.back();
    todo.pop_back();
    if (node->sub.empty()) {
      done.push_back(LeafCost(*node));
      continue;
    }
    if (!expanded) {
      todo.push_back({node, true});
      for (auto it = node->sub.rbegin(); it != node->sub.rend(); ++it) todo.push_back({*it, false});
      continue;
    }
    const std::size_t first = done.size() - node->sub.size();
    const Cost cost = CombinedCost(*node, done.data() + first);
    done.resize(first);
    done.push_back(cost);
  }
  return done.back();
}

// Calls visit(node) on every node, in no particular order.
template <typename Visit>
void ForEachNode(const Node* root, Visit visit) {
  std::vector<const Node*> todo{root};
  while (!todo.empty()) {
    const Node* node = todo.back();
    todo.pop_back();
    visit(*node);
    for (const Node* sub : node->sub) todo.push_back(sub);
  }
}

}  // namespace

namespace parse {

bool FitsSizeLimits(const Node* root) {
  // The program also holds the failure instruction at 0 and the match.
  constexpr std::int64_t kFixedInsts = 2;
  const Cost cost = TreeCost(root);
  return cost.insts + kFixedInsts <= MaxProgramSize && cost.ranges <= MaxClassRanges;
}

}  // namespace parse

int MaxCap(const Node* root) {
  int highest = 0;
  if (root == nullptr) return highest;
  ForEachNode(root, [&](const Node& node) {
    if (node.op == Op::Capture) highest = std::max(highest, node.cap);
  });
  return highest;
}

std::vector<std::string> CapNames(const Node* root) {
  std::vector<std::string> names(static_cast<std::size_t>(MaxCap(root)) + 1);
  if (root == nullptr) return names;
  ForEachNode(root, [&](const Node& node) {
    if (node.op == Op::Capture) names[static_cast<std::size_t>(node.cap)] = node.name;
  });
  return names;
}

}  // namespace regexp::detail

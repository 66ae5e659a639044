// The syntax tree that the parser builds and the simplifier and compiler read.
// Nodes live in the arena of their Tree and refer to their children by plain
// pointer, so dropping a tree of any depth never recurses.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Regexp/unicode/utf8.h"

namespace regexp::detail {

enum class Op : std::uint8_t {
  NoMatch,         // matches nothing
  EmptyMatch,      // matches the empty string
  Literal,         // the characters of `runes`, in order (folded when flags has FoldCase)
  CharClass,       // one character in the ranges `runes` (lo, hi pairs, ascending)
  AnyCharNotNL,    // any character but newline
  AnyChar,         // any character
  BeginLine,       // ^ without OneLine
  EndLine,         // $ without OneLine
  BeginText,       // \A, or ^ with OneLine
  EndText,         // \z, or $ with OneLine
  WordBoundary,    // \b
  NoWordBoundary,  // \B
  Capture,         // group `cap` (named `name`) around sub[0]
  Star,            // sub[0]*
  Plus,            // sub[0]+
  Quest,           // sub[0]?
  Repeat,          // sub[0]{min,max}; max == -1 means no upper bound
  Concat,          // sub[0] sub[1] ...
  Alternate,       // sub[0] | sub[1] | ...
};

// Flags of a node: the public syntax flags in force where it was parsed,
// plus these two of the parser's own.
inline constexpr std::uint16_t NonGreedy = 32;   // repetition prefers fewer
inline constexpr std::uint16_t WasDollar = 256;  // EndText that was written as $

struct Node {
  Op op = Op::EmptyMatch;
  std::uint16_t flags = 0;
  std::vector<Node*> sub;   // children, owned by the tree's arena
  std::vector<Rune> runes;  // Literal: characters; CharClass: range pairs
  int min = 0;              // Repeat only
  int max = 0;              // Repeat only; -1 for {n,}
  int cap = 0;              // Capture: group number, from 1
  std::string name;         // Capture: group name, empty when unnamed
};

// Owns every node of one syntax tree. Nodes are allocated in blocks that
// double from a few nodes up to a cap, so that a pattern of thousands of
// nodes costs a few dozen allocations and a short one little more than
// before; a node never moves once made.
class Tree {
 public:
  Node* make(Op op, std::uint16_t flags = 0) {
    if (blocks_.empty() || used_ == capacity_) {  // empty too after a move
      capacity_ = blocks_.empty() ? FirstBlockNodes : std::min(2 * capacity_, MaxBlockNodes);
      blocks_.push_back(std::make_unique<Node[]>(capacity_));
      used_ = 0;
    }
    Node* node = &blocks_.back()[used_++];
    node->op = op;
    node->flags = flags;
    return node;
  }
  Node* root = nullptr;

 private:
  static constexpr std::size_t FirstBlockNodes = 4;
  static constexpr std::size_t MaxBlockNodes = 64;
  std::vector<std::unique_ptr<Node[]>> blocks_;
  std::size_t capacity_ = 0;  // of the last block
  std::size_t used_ = 0;      // nodes made in the last block
};

}  // namespace regexp::detail

namespace regexp::detail {

// A compact, readable form of a tree for tests and debugging, for instance
// "cat{lit{a}star{cc{0x30-0x39}}}". Iterative: any depth is safe.
std::string DumpTree(const Node* root);

}  // namespace regexp::detail

// UTF-8 read one byte at a time, forwards and backwards, by small automata
// whose nodes stand for a partly read character: each byte either completes
// a character (reported as a rune of the same class as the one in the text),
// leads to another node, or shows the text to be malformed. Nodes that cannot
// be told apart by the rest of the character are shared, so a wide class such
// as \p{L} needs few of them; they are made on demand.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Regexp/alphabet.h"

namespace regexp::detail {

// What reading one byte at a node gives.
struct Utf8Step {
  enum class Kind : std::uint8_t { Node, Rune, Malformed };
  Kind kind;
  std::uint32_t value;  // Node: the next node; Rune: a rune of the character's class
};

// Node 0 of both readers is the position between two characters.
inline constexpr std::uint32_t BetweenCharacters = 0;

// Reads forwards. A node is the block of runes that the bytes read so far
// begin (remaining continuation bytes and the range the next one must lie
// in); blocks whose runes fall into the same classes at the same offsets
// share a node.
class Utf8Forward {
 public:
  explicit Utf8Forward(const RuneClasses& classes);

  Utf8Step step(std::uint32_t node, unsigned char b);
  std::size_t nodes() const { return nodes_.size(); }

 private:
  struct Node {
    int remaining;  // continuation bytes still to read
    Rune base;      // first rune of the block (of the first block with this shape)
    unsigned char lo, hi;
  };

  std::uint32_t intern(const Node& node);

  const RuneClasses* classes_;
  std::vector<Node> nodes_;
  std::unordered_map<std::string, std::uint32_t> index_;
  std::string key_;
};

// Reads backwards: continuation bytes first, the lead byte last. A node is
// the number of continuation bytes read, the low digits they give (reduced to
// the smallest value that no rune class boundary separates from them) and the
// range of the last one read, which the lead byte must allow.
class Utf8Backward {
 public:
  explicit Utf8Backward(const RuneClasses& classes);

  Utf8Step step(std::uint32_t node, unsigned char b);
  std::size_t nodes() const { return nodes_.size(); }

 private:
  struct Node {
    int count;  // continuation bytes read
    Rune low;   // their digits, reduced
    int range;  // 0: 80-8F, 1: 90-9F, 2: A0-BF (the last one read)
  };

  std::uint32_t intern(const Node& node);
  Rune reduce(int count, Rune low) const;

  std::vector<Node> nodes_;
  std::unordered_map<std::uint64_t, std::uint32_t> index_;
  // For 1..3 continuation bytes: where the low digits of the class starts
  // lie, ascending.
  std::array<std::vector<Rune>, 4> cuts_;
};

}  // namespace regexp::detail

// Groups in one pass: for a program in which the character read always
// decides the one path a match can take, the groups of a match whose span
// is known are filled in by one table look-up per character, with no
// stack, no visited set and no second path to try.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Regexp/alphabet.h"
#include "Regexp/input.h"
#include "Regexp/syntax/prog.h"

namespace regexp::detail {

class OnePass {
 public:
  // None when the program is not one-pass in the sense below, or when its
  // table would be too large. One-pass: from every point a match can reach
  // after reading a character, the instructions that can read the next one
  // accept disjoint sets of characters, and every instruction (a match
  // included) is reached by one way only, or by ways whose first one holds
  // whenever a later one would. The condition holds for most patterns that
  // delimit their groups by what they read, such as `(\w+)@(\w+)\.com` or
  // `([0-9]+):([0-9]+)`.
  // `classes` are the program's, and must outlive the table.
  static std::optional<OnePass> Build(const Prog& prog, const RuneClasses& classes);

  // The groups of the leftmost-first match known to begin at start and end
  // at end (as the DFA finds it), written to caps (an even count, -1 for a
  // group that took no part; `cond` is the program's start condition).
  // False, with caps unspecified, when the walk does not end in a match at
  // end: the caller then asks another executor.
  bool Groups(EmptyOp cond, const InputMemory& in, int start, int end, std::span<int> caps) const;

 private:
  // What reading a character of one class does from one node: the node
  // reached (its index + 1; 0 for none), the conditions that must hold
  // before the character, and the slots set to the position before it.
  // A node's match entry has next = 1 when a match can end there.
  struct Action {
    std::uint32_t next = 0;
    std::uint32_t slots = 0;
    EmptyOp cond = 0;
  };

  explicit OnePass(const RuneClasses& classes) : classes_(&classes), numClasses_(classes.count()) {}
  std::uint32_t classOf(Rune r) const;
  static void SetSlots(std::uint32_t slots, int pos, std::span<int> caps);

  const RuneClasses* classes_;
  std::size_t numClasses_;
  std::vector<Action> table_;    // node * numClasses_ + class
  std::vector<Action> matches_;  // per node
  // Classes of the runes below 0x800 (the one- and two-byte characters),
  // so that most scripts need no search of the class bounds.
  std::vector<std::uint16_t> shortRunes_;
};

}  // namespace regexp::detail

// Patterns that are one character class repeated, such as `\w+`,
// `[a-z]{3,8}`, `.{1000}` or `\p{L}*?`: every match is a run of the class's
// characters, so the leftmost one is found by one membership test per
// character, with no automaton, no machine and nothing to set up per search.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Regexp/syntax/ast.h"
#include "Regexp/syntax/prog.h"

namespace regexp::detail {

class ClassRun {
 public:
  // None unless the simplified pattern is X, X*, X+, X?, X{n}, X{n,} or
  // X{n,m} (greedy or not) of one character X (a class, a dot or a single
  // character), with no group and no condition. The characters X accepts
  // are those the program's reading instruction accepts.
  static std::optional<ClassRun> Find(const Node* simplified, const Prog& prog);

  // The leftmost match beginning at or after pos (0 <= pos <= text size),
  // leftmost-longest when `longest` is set: false when there is none, else
  // its bounds in start and end.
  bool Search(std::string_view text, int pos, bool longest, int& start, int& end) const;

 private:
  ClassRun(const Inst& inst, int min, int max, bool fewer);
  bool Contains(Rune r) const;

  // Whether the character at p (p < size) is a member; its width in width.
  bool MemberAt(const unsigned char* data, int size, int p, int& width) const;

  Inst inst_;   // the reading instruction, whose rule decides membership
  int min_;     // characters a match needs
  int max_;     // characters a match may take; -1 for no bound
  bool fewer_;  // the repetition prefers fewer characters
  std::array<bool, 128> ascii_{};
  // For an instruction that holds ranges: the members of the Basic
  // Multilingual Plane, one bit each. Above it, and for the other
  // instructions, the instruction's own rule.
  std::vector<std::uint64_t> plane_;
};

}  // namespace regexp::detail

// A depth-first matcher with a visited set of one bit per (instruction,
// position) pair, so that no pair is explored twice: time and memory are
// bounded by program size times text length. That makes it the fastest way
// to fill in capture groups on short texts and short match spans, and
// useless on long ones, which is what CanRun decides.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "Regexp/input.h"
#include "Regexp/syntax/prog.h"

namespace regexp::detail {

class Backtracker {
 public:
  // Whether a search over `length` bytes of text with this program fits the
  // visited-set budget (documented in the implementation).
  static bool CanRun(const Prog& prog, std::size_t length);

  // The ASCII characters each consuming instruction of a program accepts,
  // one bit each: Run looks them up instead of searching a class.
  using AsciiSets = std::vector<std::array<std::uint64_t, 2>>;
  static AsciiSets LearnAscii(const Prog& prog);

  // Searches as the breadth-first machine does, with the same result: from
  // byte `pos` (anchored: only a match beginning at pos), reading no
  // character at or past `limit` (conditions at limit still see the text
  // beyond it); `cond` is the program's start condition and `longest`
  // selects leftmost-longest instead of leftmost-first. On a match, fills
  // caps (an even count, -1 for a group that took no part) and returns true.
  // Requires CanRun(prog, limit - pos). `ascii`, when given, is
  // LearnAscii(prog).
  bool Run(const Prog& prog, EmptyOp cond, bool longest, const InputMemory& in, int pos, int limit,
           bool anchored, std::span<int> caps, const AsciiSets* ascii = nullptr);

 private:
  struct Job {
    std::uint32_t pc;
    int pos;
    int slot;  // >= 0: put `pos` back into cap_[slot] when popped
  };

  bool TryFrom(int start);
  bool Visit(std::uint32_t pc, int pos);
  // The character at pos as a text ending at limit_ holds it: a sequence cut
  // by the limit reads as one invalid byte.
  RuneStep StepAt(int pos) const {
    RuneStep s = in_->step(pos);
    if (s.width > limit_ - pos) s = {RuneError, 1};
    return s;
  }
  void Record(int end);
  // Whether the consuming instruction pc accepts c.
  bool AcceptsAt(std::uint32_t pc, Rune c) const {
    if (ascii_ != nullptr && c < RuneSelf) return ((*ascii_)[pc][c >> 6] >> (c & 63) & 1) != 0;
    return Accepts(prog_->inst[pc], c);
  }

  // The run under way: its parameters, and the capture positions of the
  // path being explored.
  const Prog* prog_ = nullptr;
  const InputMemory* in_ = nullptr;
  bool longest_ = false;
  int base_ = 0;  // the search's first position: column 0 of the visited set
  int limit_ = 0;
  std::size_t width_ = 0;  // positions base_..limit_
  std::span<int> caps_;    // the caller's: the best match found so far
  bool matched_ = false;
  std::vector<int> cap_;
  // Scratch reused between runs: the visited bits and the explicit stack.
  std::vector<std::uint64_t> visited_;
  std::vector<Job> jobs_;
  const AsciiSets* ascii_ = nullptr;
};

}  // namespace regexp::detail

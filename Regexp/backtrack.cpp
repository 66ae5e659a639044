// The bounded backtracker: a depth-first walk of the program in priority
// order (the preferred branch of an alternation first) with an explicit
// stack of pending branches and capture restores. A visited bit per
// (instruction, position) pair stops a second walk from a pair: the first
// walk came from a path of higher priority, and what follows the pair does
// not depend on how it was reached. Hence the breadth-first machine's
// results, in time and memory bounded by program size times span length.
#include "Regexp/backtrack.h"

#include <algorithm>

namespace regexp::detail {
namespace {

// The visited set may hold at most this many bits (32 KiB). Each run clears
// the part it uses, and beyond this size the memory traffic costs more than
// the breadth-first machine would.
constexpr std::size_t MaxVisitedBits = 256 * 1024;

}  // namespace

bool Backtracker::CanRun(const Prog& prog, std::size_t length) {
  const std::size_t n = prog.inst.size();
  // n * (length + 1) <= MaxVisitedBits, without overflow.
  return n != 0 && length < MaxVisitedBits / n;
}

bool Backtracker::Run(const Prog& prog, EmptyOp cond, bool longest, const InputMemory& in, int pos,
                      int limit, bool anchored, std::span<int> caps, const AsciiSets* ascii) {
  if (cond == EmptyImpossible) return false;
  // A match that must begin at the beginning of the text begins nowhere else.
  if ((cond & EmptyBeginText) != 0) {
    if (pos != 0) return false;
    anchored = true;
  }
  prog_ = &prog;
  in_ = &in;
  longest_ = longest;
  base_ = pos;
  limit_ = limit;
  width_ = static_cast<std::size_t>(limit - pos) + 1;
  caps_ = caps;
  matched_ = false;
  visited_.assign((prog.inst.size() * width_ + 63) / 64, 0);
  jobs_.clear();
  cap_.resize(caps.size());
  ascii_ = ascii;
  // The visited set stays valid from one start to the next: a pair left
  // behind by an earlier start led to no match.
  for (int start = pos;;) {
    if (TryFrom(start)) return true;
    if (anchored || start >= limit) return false;
    start += StepAt(start).width;
  }
}

Backtracker::AsciiSets Backtracker::LearnAscii(const Prog& prog) {
  AsciiSets sets(prog.inst.size(), {0, 0});
  for (std::size_t pc = 0; pc < prog.inst.size(); ++pc) {
    const Inst& inst = prog.inst[pc];
    if (!Consumes(inst.op)) continue;
    for (Rune c = 0; c < RuneSelf; ++c) {
      if (Accepts(inst, c)) sets[pc][c >> 6] |= std::uint64_t{1} << (c & 63);
    }
  }
  return sets;
}

bool Backtracker::Visit(std::uint32_t pc, int pos) {
  const std::size_t k = pc * width_ + static_cast<std::size_t>(pos - base_);
  const std::uint64_t bit = std::uint64_t{1} << (k & 63);
  if ((visited_[k >> 6] & bit) != 0) return false;
  visited_[k >> 6] |= bit;
  return true;
}

// Keeps a match ending at end: the first one found (the path of highest
// priority), and under leftmost-longest a later one only if it ends further
// right, which is the machine's rule.
void Backtracker::Record(int end) {
  if (matched_ && end <= (caps_.size() >= 2 ? caps_[1] : end)) return;
  matched_ = true;
  std::ranges::copy(cap_, caps_.begin());
  if (caps_.size() >= 2) caps_[1] = end;
}

// Explores every path from start in priority order; true once the winning
// match from start is known (the first one reached, or under
// leftmost-longest the best one after all paths are done).
bool Backtracker::TryFrom(int start) {
  std::ranges::fill(cap_, -1);
  if (cap_.size() >= 2) cap_[0] = start;
  jobs_.push_back({static_cast<std::uint32_t>(prog_->start), start, -1});
  while (!jobs_.empty()) {
    const Job job = jobs_.back();
    jobs_.pop_back();
    if (job.slot >= 0) {
      cap_[static_cast<std::size_t>(job.slot)] = job.pos;
      continue;
    }
    std::uint32_t pc = job.pc;
    int pos = job.pos;
    // Follows one path until it dies or matches; branches not taken wait
    // on the stack.
    for (bool alive = true; alive && pc != 0 && Visit(pc, pos);) {
      const Inst& inst = prog_->inst[pc];
      switch (inst.op) {
        case InstOp::Alt:
          jobs_.push_back({inst.arg, pos, -1});
          pc = inst.out;
          break;
        case InstOp::Capture:
          if (inst.arg < cap_.size()) {
            jobs_.push_back({0, cap_[inst.arg], static_cast<int>(inst.arg)});
            cap_[inst.arg] = pos;
          }
          pc = inst.out;
          break;
        case InstOp::EmptyWidth:
          alive = (inst.arg & 0xFF & ~static_cast<std::uint32_t>(in_->context(pos))) == 0;
          pc = inst.out;
          break;
        case InstOp::Nop:
          pc = inst.out;
          break;
        case InstOp::Match:
          Record(pos);
          // Leftmost-first: this is the path of highest priority that
          // matches. Leftmost-longest: nothing can end past the limit.
          if (!longest_ || caps_.size() < 2 || pos == limit_) {
            jobs_.clear();
            return true;
          }
          alive = false;
          break;
        default:
          if (!Consumes(inst.op) || pos >= limit_) {
            alive = false;
            break;
          }
          const RuneStep s = StepAt(pos);
          alive = AcceptsAt(pc, s.rune);
          pc = inst.out;
          pos += s.width;
          break;
      }
    }
  }
  return matched_;
}

}  // namespace regexp::detail

// The one-pass table: a node for the program's start and for the
// instruction after each character-reading one; from each node, the walk of
// the instructions reachable without reading (in priority order, as every
// executor walks them) gives, for each class of characters, the one way on.
#include "Regexp/onepass.h"

#include <bit>
#include <cstddef>

namespace regexp::detail {
namespace {

// Slots that fit one mask: up to 15 groups besides the whole match.
constexpr std::int32_t MaxSlots = 32;
// Beyond these, the table or the work to make it costs more than it saves.
constexpr std::size_t MaxTableEntries = std::size_t{1} << 15;
constexpr std::size_t MaxSteps = std::size_t{1} << 18;
constexpr Rune ShortRunes = 0x800;

}  // namespace

std::optional<OnePass> OnePass::Build(const Prog& prog, const RuneClasses& classes) {
  const std::size_t numClasses = classes.count();
  if (prog.numCap > MaxSlots || prog.inst.empty() || numClasses > 0xFFFF) return std::nullopt;
  OnePass table(classes);

  // The classes a reading instruction accepts, found once per instruction
  // from one rune of each class (no instruction tells a class's runes apart).
  std::size_t steps = 0;  // instructions walked and classes tried, against MaxSteps
  std::vector<std::vector<std::uint32_t>> accepted(prog.inst.size());
  std::vector<bool> known(prog.inst.size(), false);
  const auto acceptedBy = [&](std::uint32_t pc) -> const std::vector<std::uint32_t>& {
    if (!known[pc]) {
      known[pc] = true;
      steps += numClasses;
      for (std::uint32_t k = 0; k < numClasses; ++k) {
        if (Accepts(prog.inst[pc], classes.first(k))) accepted[pc].push_back(k);
      }
    }
    return accepted[pc];
  };

  std::vector<std::int32_t> nodeOf(prog.inst.size(), -1);
  std::vector<std::uint32_t> pcs;
  const auto nodeFor = [&](std::uint32_t pc) {
    if (nodeOf[pc] < 0) {
      nodeOf[pc] = static_cast<std::int32_t>(pcs.size());
      pcs.push_back(pc);
    }
    return static_cast<std::uint32_t>(nodeOf[pc]);
  };
  nodeFor(static_cast<std::uint32_t>(prog.start));

  // Per node: which instructions the walk has reached, and under which
  // conditions it reached them first.
  std::vector<std::size_t> reachedIn(prog.inst.size(), SIZE_MAX);
  std::vector<EmptyOp> firstCond(prog.inst.size(), 0);
  struct Way {
    std::uint32_t pc;
    std::uint32_t slots;
    EmptyOp cond;
  };
  std::vector<Way> pending;
  for (std::size_t n = 0; n < pcs.size(); ++n) {
    if ((n + 1) * numClasses > MaxTableEntries) return std::nullopt;
    table.table_.resize((n + 1) * numClasses);
    table.matches_.resize(n + 1);
    pending.assign(1, {pcs[n], 0, 0});
    while (!pending.empty()) {
      Way way = pending.back();
      pending.pop_back();
      for (bool on = true; on && way.pc != 0;) {
        if (++steps > MaxSteps) return std::nullopt;
        const std::uint32_t pc = way.pc;
        if (reachedIn[pc] == n) {
          // The first way wins wherever it holds. When it may fail where
          // this one holds, which way is taken depends on the text.
          if ((firstCond[pc] & ~way.cond) != 0) return std::nullopt;
          break;
        }
        reachedIn[pc] = n;
        firstCond[pc] = way.cond;
        const Inst& inst = prog.inst[pc];
        switch (inst.op) {
          case InstOp::Alt:
            pending.push_back({inst.arg, way.slots, way.cond});
            way.pc = inst.out;
            break;
          case InstOp::Capture:
            if (inst.arg < static_cast<std::uint32_t>(MaxSlots)) way.slots |= 1u << inst.arg;
            way.pc = inst.out;
            break;
          case InstOp::EmptyWidth:
            way.cond |= static_cast<EmptyOp>(inst.arg & 0xFF);
            way.pc = inst.out;
            break;
          case InstOp::Nop:
            way.pc = inst.out;
            break;
          case InstOp::Match:
            // Reached once per node, as every instruction is.
            table.matches_[n] = {1, way.slots, way.cond};
            on = false;
            break;
          default: {
            if (!Consumes(inst.op)) {
              on = false;
              break;
            }
            const std::uint32_t next = nodeFor(inst.out) + 1;
            for (const std::uint32_t k : acceptedBy(pc)) {
              Action& a = table.table_[n * numClasses + k];
              // Two instructions read this class: not one path.
              if (a.next != 0) return std::nullopt;
              a = {next, way.slots, way.cond};
            }
            on = false;
            break;
          }
        }
      }
    }
  }

  table.shortRunes_.resize(ShortRunes);
  for (Rune r = 0; r < ShortRunes; ++r) {
    table.shortRunes_[static_cast<std::size_t>(r)] = static_cast<std::uint16_t>(classes.of(r));
  }
  return table;
}

std::uint32_t OnePass::classOf(Rune r) const {
  if (r >= 0 && r < ShortRunes) return shortRunes_[static_cast<std::size_t>(r)];
  return classes_->of(r);
}

void OnePass::SetSlots(std::uint32_t slots, int pos, std::span<int> caps) {
  for (; slots != 0; slots &= slots - 1) {
    const auto slot = static_cast<std::size_t>(std::countr_zero(slots));
    if (slot < caps.size()) caps[slot] = pos;
  }
}

bool OnePass::Groups(EmptyOp cond, const InputMemory& in, int start, int end,
                     std::span<int> caps) const {
  if (cond != 0 && (cond & ~in.context(start)) != 0) return false;
  std::uint32_t node = 0;
  for (int pos = start; pos < end;) {
    RuneStep s = in.step(pos);
    // A sequence cut by the end of the match reads as one invalid byte, as
    // it does for the other executors reading up to a limit.
    if (s.width > end - pos) s = {RuneError, 1};
    const Action& a = table_[node * numClasses_ + classOf(s.rune)];
    if (a.next == 0) return false;
    if (a.cond != 0 && (a.cond & ~in.context(pos)) != 0) return false;
    SetSlots(a.slots, pos, caps);
    node = a.next - 1;
    pos += s.width;
  }
  const Action& m = matches_[node];
  if (m.next == 0) return false;
  if (m.cond != 0 && (m.cond & ~in.context(end)) != 0) return false;
  SetSlots(m.slots, end, caps);
  if (caps.size() >= 2) {
    caps[0] = start;
    caps[1] = end;
  }
  return true;
}

}  // namespace regexp::detail

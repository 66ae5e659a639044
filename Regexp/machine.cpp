// The matching machine: threads advance together over the text a character at
// a time (cost: text length times program size). Run-queue order is path
// priority; the first match wins, or the longest when the record asks.
#include "Regexp/machine.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "Regexp/record.h"

namespace regexp::detail {

Machine::Machine(const Record& owner)
    : rec(&owner),
      p(&owner.prog),
      q0(owner.prog.inst.size()),
      q1(owner.prog.inst.size()),
      matchcap(static_cast<std::size_t>(std::max(owner.prog.numCap, 2)), -1),
      capacity(matchcap.size()) {}

Machine::~Machine() = default;

void Machine::init(int ncap) {
  requested = static_cast<std::size_t>(std::max(ncap, 0));
  // Every path records at least the match's start and end, in pairs, so an
  // odd or tiny request is carried in the next even length of at least 2.
  const std::size_t length =
      requested == 0 ? 0 : std::max<std::size_t>(2, requested + requested % 2);
  capacity = std::max(capacity, length);
  for (Thread* t : pool) t->cap.resize(length);
  matchcap.resize(length);
}

Thread* Machine::alloc(const Inst* inst) {
  if (!pool.empty()) {
    Thread* t = pool.back();
    pool.pop_back();
    t->inst = inst;
    return t;
  }
  auto made = std::make_unique<Thread>();
  made->inst = inst;
  made->cap.reserve(capacity);
  made->cap.resize(matchcap.size());
  threads.push_back(std::move(made));
  // Room for every thread to come back, grown geometrically so that making
  // many threads costs amortized constant time each.
  if (pool.capacity() < threads.size()) pool.reserve(2 * threads.size());
  return threads.back().get();
}

// The walk of every instruction reachable from pc without consuming a
// character, in the order a recursive walk would take: the preferred branch
// of an alternation first, and below a capture the slot set to pos until the
// walk under it is done. The walk follows single successors in a loop and
// keeps only the pending alternatives and capture restores on its stack.
// `t` is the thread offered for reuse; it is threaded through the walk as
// the recursion would return it, and is returned if no consuming
// instruction took it.
Thread* Machine::add(Queue& q, std::uint32_t pc, int pos, std::vector<int>& cap, EmptyOp cond,
                     Thread* t) {
  std::size_t top = 0;
  const auto push = [this, &top](const Work& w) {
    if (top == stack.size()) stack.resize(std::max<std::size_t>(16, 2 * top));
    stack[top++] = w;
  };
  for (;;) {
    while (pc != 0 && !q.contains(pc)) {
      Entry& e = q.insert(pc);
      const Inst& inst = p->inst[pc];
      pc = 0;
      switch (inst.op) {
        case InstOp::Fail:
          break;
        case InstOp::Alt:
          push({inst.arg, false, 0, 0, nullptr});
          pc = inst.out;
          break;
        case InstOp::EmptyWidth:
          if ((inst.arg & 0xFF & ~static_cast<std::uint32_t>(cond)) == 0) pc = inst.out;
          break;
        case InstOp::Nop:
          pc = inst.out;
          break;
        case InstOp::Capture:
          if (inst.arg < cap.size()) {
            // The paths below get copies of cap with the slot set; the
            // offered thread keeps the caller's positions, so it sits this
            // part of the walk out.
            push({0, true, static_cast<int>(inst.arg), cap[inst.arg], t});
            cap[inst.arg] = pos;
            t = nullptr;
          }
          pc = inst.out;
          break;
        case InstOp::Match:
        case InstOp::Rune:
        case InstOp::Rune1:
        case InstOp::RuneAny:
        case InstOp::RuneAnyNotNL:
          t = addConsumer(e, inst, cap, t);
          break;
        default:
          // Compilation produces no other kind; running a corrupt program
          // would give wrong answers, so stop at once.
          std::abort();
      }
    }
    for (;;) {
      if (top == 0) return t;
      const Work& w = stack[--top];
      if (!w.restore) {
        pc = w.pc;
        break;
      }
      cap[static_cast<std::size_t>(w.slot)] = w.old;
      t = w.t;
    }
  }
}

// Parks a thread at a consuming instruction, reusing t when offered; the
// thread takes a copy of the path's captures unless they are already its own.
Thread* Machine::addConsumer(Entry& e, const Inst& inst, std::vector<int>& cap, Thread* t) {
  if (t == nullptr) {
    t = alloc(&inst);
  } else {
    t->inst = &inst;
  }
  if (!cap.empty() && &cap != &t->cap) std::copy(cap.begin(), cap.end(), t->cap.begin());
  e.t = t;
  return nullptr;
}

bool Machine::survives(const Inst& inst, Rune c) const {
  // Threads wait only at consuming instructions or at a match.
  if (!Consumes(inst.op)) std::abort();
  return Accepts(inst, c);
}

void Machine::release(Queue& q, std::size_t from) {
  for (std::size_t j = from; j < q.size; ++j) {
    if (q.dense[j].t != nullptr) pool.push_back(q.dense[j].t);
  }
  q.size = 0;
}

void Machine::step(Queue& runq, Queue& nextq, int pos, int nextPos, Rune c, EmptyOp nextCond) {
  const bool longest = rec->longest;
  for (std::size_t j = 0; j < runq.size; ++j) {
    Thread* t = runq.dense[j].t;
    if (t == nullptr) continue;
    // A path that began after the recorded match can only give a match that
    // starts further right.
    if (longest && matched && requested > 0 && matchcap[0] < t->cap[0]) {
      pool.push_back(t);
      continue;
    }
    const Inst& inst = *t->inst;
    if (inst.op == InstOp::Match) {
      if (requested > 0 && (!longest || !matched || matchcap[1] < pos)) {
        t->cap[1] = pos;
        std::copy(t->cap.begin(), t->cap.end(), matchcap.begin());
      }
      // Leftmost-first: every later path has lower priority than this match.
      if (!longest) release(runq, j + 1);
      matched = true;
      pool.push_back(t);
      continue;
    }
    if (survives(inst, c)) t = add(nextq, inst.out, nextPos, t->cap, nextCond, t);
    if (t != nullptr) pool.push_back(t);
  }
  runq.size = 0;
}

template <class Input>
bool Machine::match(Input& in, int pos) {
  const EmptyOp startCond = rec->cond;
  if (startCond == EmptyImpossible) return false;
  matched = false;
  std::fill(matchcap.begin(), matchcap.end(), -1);
  Queue* runq = &q0;
  Queue* nextq = &q1;
  const auto stepAfter = [&in](RuneStep at, int atPos) {
    return at.rune != NoRune ? in.step(atPos + at.width) : RuneStep{NoRune, 0};
  };
  RuneStep cur = in.step(pos);
  RuneStep next = stepAfter(cur, pos);
  EmptyOp flag = pos == 0 ? EmptyOpContext(NoRune, cur.rune) : in.context(pos);
  for (;;) {
    if (runq->empty()) {
      if ((startCond & EmptyBeginText) != 0 && pos != 0) break;
      if (matched) break;
      // No path is alive: jump to the next place the literal prefix occurs.
      // The flag needs no update, since a path from the start to the prefix
      // passes no empty-width test.
      if (!rec->prefix.empty() && next.rune != rec->prefixRune && in.canCheckPrefix()) {
        const int advance = in.index(rec->prefix, pos);
        if (advance < 0) break;
        pos += advance;
        cur = in.step(pos);
        next = stepAfter(cur, pos);
      }
    }
    if (!matched) {
      if (requested > 0) matchcap[0] = pos;
      add(*runq, static_cast<std::uint32_t>(p->start), pos, matchcap, flag, nullptr);
    }
    flag = EmptyOpContext(cur.rune, next.rune);
    step(*runq, *nextq, pos, pos + cur.width, cur.rune, flag);
    if (cur.width == 0) break;
    if (requested == 0 && matched) break;
    pos += cur.width;
    cur = next;
    if (cur.rune != NoRune) next = in.step(pos + cur.width);
    std::swap(runq, nextq);
  }
  release(*nextq, 0);
  return matched;
}

template bool Machine::match(InputString&, int);
template bool Machine::match(InputReader&, int);

}  // namespace regexp::detail

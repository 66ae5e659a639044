// The matching machine: a breadth-first simulation of a program over a text,
// keeping one thread per live path in priority order. It is cached per record
// (get/put) so that repeated matches reuse its queues, threads and captures.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Regexp/backtrack.h"
#include "Regexp/dfa.h"
#include "Regexp/input.h"
#include "Regexp/syntax/prog.h"

namespace regexp::detail {

struct Record;

// A path waiting at a character-consuming instruction or at a match.
struct Thread {
  const Inst* inst = nullptr;
  std::vector<int> cap;
};

struct Entry {
  std::uint32_t pc = 0;
  Thread* t = nullptr;  // none for instructions that only mark a visit
};

// A sparse set of instruction indexes whose dense side keeps insertion
// order, which is the priority order of the paths. Emptying it is O(1):
// stale sparse values are rejected by the two-sided membership test.
class Queue {
 public:
  explicit Queue(std::size_t numInst) : sparse(numInst, 0), dense(numInst) {}
  bool contains(std::uint32_t pc) const {
    const std::uint32_t i = sparse[pc];
    return i < size && dense[i].pc == pc;
  }
  Entry& insert(std::uint32_t pc) {
    sparse[pc] = static_cast<std::uint32_t>(size);
    Entry& e = dense[size++];
    e = {pc, nullptr};
    return e;
  }
  bool empty() const { return size == 0; }

  std::vector<std::uint32_t> sparse;
  std::vector<Entry> dense;  // sized once; only the first `size` are live
  std::size_t size = 0;
};

class Machine {
 public:
  explicit Machine(const Record& owner);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Prepares a run that reports ncap capture positions (0: only whether it
  // matches). Counts above the program's slots, or odd ones, widen the
  // storage; the slots no instruction writes stay -1.
  void init(int ncap);
  // Searches from pos; on success captures() holds the winning positions.
  template <class Input>
  bool match(Input& in, int pos);
  std::span<const int> captures() const { return {matchcap.data(), requested}; }

  const Record* rec;
  const Prog* p;
  InputString inputString;
  InputReader inputReader;

  // The faster executors' scratch, made on first use and kept with the
  // machine, so that a search takes no lock beyond get() and put(): DFAs of
  // the program (forward) and of the reversed program (backward, for match
  // starts), and the bounded backtracker for capture groups.
  std::unique_ptr<Dfa> forward;
  std::unique_ptr<Dfa> reverse;
  std::unique_ptr<Dfa> innerReverse;   // of the part before the inner literal, reversed
  std::unique_ptr<Dfa> suffixReverse;  // of the part before the suffix literal, reversed
  Backtracker backtracker;

 private:
  // One step of add's walk: visit an instruction, or put back a capture slot
  // (and the thread offered for reuse) once the walk below a capture is done.
  struct Work {
    std::uint32_t pc;
    bool restore;
    int slot;
    int old;
    Thread* t;
  };

  Thread* alloc(const Inst* inst);
  Thread* add(Queue& q, std::uint32_t pc, int pos, std::vector<int>& cap, EmptyOp cond, Thread* t);
  Thread* addConsumer(Entry& e, const Inst& inst, std::vector<int>& cap, Thread* t);
  void step(Queue& runq, Queue& nextq, int pos, int nextPos, Rune c, EmptyOp nextCond);
  bool survives(const Inst& inst, Rune c) const;
  void release(Queue& q, std::size_t from);

  Queue q0;
  Queue q1;
  std::vector<Thread*> pool;
  std::vector<std::unique_ptr<Thread>> threads;  // owns every thread ever made
  std::vector<Work> stack;
  bool matched = false;
  std::vector<int> matchcap;
  std::size_t requested = 0;  // capture positions the caller asked for
  std::size_t capacity;       // max(NumCap, 2), or a wider request
};

extern template bool Machine::match(InputString&, int);
extern template bool Machine::match(InputReader&, int);

}  // namespace regexp::detail

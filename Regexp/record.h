// The engine's side of a compiled record: the instruction program, the facts
// derived from it, the executors' plan and the cache of idle machines. Only
// the engine's own files reach it (through RecordOf); the public Regexp
// shows none of it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Regexp/regexp.h"
#include "Regexp/syntax/prog.h"

namespace regexp::detail {

class Machine;
class SearchPlan;

struct Record {
  Record();
  ~Record();

  Prog prog;
  EmptyOp cond = 0;             // the condition every match's start must meet
  std::string prefix;           // the literal text every match starts with
  bool prefixComplete = false;  // whether that text is a whole match
  Rune prefixRune = 0;          // its first character (0 without a prefix)
  bool longest = false;         // leftmost-longest instead of leftmost-first
  std::unique_ptr<const SearchPlan> plan;

  // The machine cache: get() hands out an idle machine (making one when the
  // cache is empty), put() returns it for reuse. The machine a thread handed
  // back last waits with the thread, so that a thread searching again takes
  // no atomic operation; another waits in a slot taken and refilled with
  // single atomic exchanges, so that a thread searching alone takes no lock;
  // the others wait in a list under a mutex.
  std::unique_ptr<Machine> get() const;
  void put(std::unique_ptr<Machine> m) const;
  // put() past the thread's place: into the slot or the list.
  void share(std::unique_ptr<Machine> m) const;

  const Regexp* pattern = nullptr;  // the pattern this record was compiled for

 private:
  const std::uint64_t serial_;  // unique among the records a process makes
  mutable std::atomic<Machine*> slot_{nullptr};
  mutable std::mutex mu_;
  mutable std::vector<std::unique_ptr<Machine>> idle_;
};

struct Access {
  static const Record& Of(const Regexp& re) { return *re.record_; }
};

inline const Record& RecordOf(const Regexp& re) {
  return Access::Of(re);
}

}  // namespace regexp::detail

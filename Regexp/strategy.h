// Whether searches may take the faster executors (lazy DFA, prefilters,
// bounded backtracker) or must all run on the breadth-first machine, which is
// the reference every fast path is compared against. Tests switch it to run
// the same operation both ways; a build configured with VELMORA_FORCE_MACHINE
// starts with the machine forced.
#pragma once

#include <atomic>

namespace regexp::detail {

// The switch itself; read through MachineForced.
extern std::atomic<bool> machineForced;

// True when every search must run on the breadth-first machine. Read in
// line: every search asks.
inline bool MachineForced() {
  return machineForced.load(std::memory_order_relaxed);
}

// Sets the switch for the whole process. Meant for tests and benchmarks;
// searches already running finish on whichever path they took.
void ForceMachine(bool on);

}  // namespace regexp::detail

// The process-wide executor switch. An atomic, so that tests may flip it
// while other threads search (each search reads it once).
#include "Regexp/strategy.h"

#include <atomic>

namespace regexp::detail {
namespace {

#ifdef VELMORA_FORCE_MACHINE
constexpr bool ForcedByBuild = true;
#else
constexpr bool ForcedByBuild = false;
#endif

std::atomic<bool> forced{ForcedByBuild};

}  // namespace

bool MachineForced() {
  return forced.load(std::memory_order_relaxed);
}

void ForceMachine(bool on) {
  forced.store(on, std::memory_order_relaxed);
}

}  // namespace regexp::detail

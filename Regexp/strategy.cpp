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

}  // namespace

std::atomic<bool> machineForced{ForcedByBuild};

void ForceMachine(bool on) {
  machineForced.store(on, std::memory_order_relaxed);
}

}  // namespace regexp::detail

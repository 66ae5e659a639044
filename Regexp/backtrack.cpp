// Placeholder: backtracker not yet written.
#include "Regexp/backtrack.h"

namespace regexp::detail {

bool Backtracker::CanRun(const Prog&, std::size_t) { return false; }
bool Backtracker::Run(const Prog&, EmptyOp, bool, const InputMemory&, int, int, bool, std::span<int>) {
  return false;
}

}  // namespace regexp::detail

// The matching machine: a breadth-first simulation of the program over a
// text. For now it holds only its record and program.
#include "Regexp/machine.h"

#include "Regexp/regexp.h"

namespace regexp::detail {

Machine::Machine(const Regexp& owner) : re(&owner), p(&owner.prog()) {}

}  // namespace regexp::detail

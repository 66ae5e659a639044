// A repetition with no upper bound of one class of ASCII characters only
// (`[a-zA-Z]+`, `\w*`, `[0-9]{2,}`), as the literal searches read it
// backwards from a copy of their literal: a look-up per byte, where the DFA
// of the reversed pattern would pay a scan's set-up for a few bytes.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "Regexp/syntax/ast.h"

namespace regexp::detail {

struct AsciiRun {
  std::array<bool, 128> members{};
  int min = 0;  // how many members the run needs

  // The smallest s >= floor such that every byte of [s, at) is a member:
  // where the run that ends at `at` begins, read back no further than
  // floor. Each member is one byte; a byte from 0x80 up is never one, nor
  // part of one.
  std::size_t StartBefore(const unsigned char* data, std::size_t floor, std::size_t at) const {
    std::size_t start = at;
    while (start > floor && data[start - 1] < 0x80 && members[data[start - 1]]) --start;
    return start;
  }
};

// Whether the node is a repetition with no upper bound: x*, x+ or x{n,}.
bool IsOpenRepeat(const Node* n);

// The run that a sequence of parts of the simplified tree makes, through
// any groups: a repetition with no upper bound of a class of ASCII
// characters, alone or after copies of the class (x{n,} simplified is
// n - 1 copies of x and then x+), or a sequence of them as one part; none
// for anything else.
std::optional<AsciiRun> AsciiRunOf(std::span<const Node* const> parts);

}  // namespace regexp::detail

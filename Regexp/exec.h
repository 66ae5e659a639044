// The single entry through which every search runs the matching machine.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "Regexp/regexp.h"

namespace regexp::detail {

// Searches the text from byte `pos` (0 <= pos <= length; conditions at pos
// look at the text before it) and returns the leftmost match's first `ncap`
// positions. The text is the reader when there is one, else the byte list
// when present (an empty present list counts), else the string; with a
// reader, pos is 0. ncap is 0 (an empty list on a match: only "does it
// match" is answered) or even; counts above the program's slots, and odd
// ones, are widened with -1, and a negative count acts as 0. No match, a
// text longer than MaxTextSize, or pos outside the text: nullopt, without
// reading the text. A reader's text ends at its first error.
std::optional<Positions> doExecute(const Regexp& re, RuneReader* reader,
                                   std::optional<std::span<const std::uint8_t>> bytes,
                                   std::string_view str, int pos, int ncap);

}  // namespace regexp::detail

// The parser: pattern text and syntax flags in, syntax tree or error out.
#pragma once

#include <cstdint>
#include <expected>
#include <string_view>

#include "Regexp/syntax/ast.h"
#include "Regexp/syntax/error.h"

namespace regexp::detail {

// Limits that keep a hostile pattern from exhausting the stack or memory.
// Both are reported with the whole pattern as fragment.
inline constexpr int MaxNesting = 1000;         // groups, repetitions, alternations
inline constexpr int MaxProgramSize = 1000000;  // instructions, after repeat expansion
inline constexpr int MaxClassRanges = 1000000;  // ranges in all classes, after expansion

std::expected<Tree, Error> Parse(std::string_view pattern, std::uint16_t flags);

// Highest capture group number in the tree (0 when there is none).
int MaxCap(const Node* root);

// Group names indexed by group number; entry 0 and unnamed groups are empty.
std::vector<std::string> CapNames(const Node* root);

}  // namespace regexp::detail

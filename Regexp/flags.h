// The syntax flags that FullCompile takes, and that the parser reads: each
// switches one rule of the pattern language on or off.
#pragma once

#include <cstdint>

namespace regexp {

inline constexpr std::uint16_t FoldCase = 1;         // case-insensitive
inline constexpr std::uint16_t ClassNL = 4;          // [^a] may match newline
inline constexpr std::uint16_t DotNL = 8;            // . matches newline
inline constexpr std::uint16_t OneLine = 16;         // ^ and $ only at text ends
inline constexpr std::uint16_t PerlX = 64;           // Perl extensions
inline constexpr std::uint16_t UnicodeGroups = 128;  // \p{Greek}
inline constexpr std::uint16_t Perl = ClassNL | OneLine | PerlX | UnicodeGroups;  // 212

}  // namespace regexp

// Unicode look-ups for the engine: general categories, scripts, White_Space,
// letters and decimal digits, and simple case folding. The data comes from the
// generated tables.cpp (Unicode 15.0, tools/gen_unicode_tables.py).
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "Regexp/unicode/utf8.h"

namespace regexp::unicode {

// An inclusive range of code points.
struct Range {
  Rune lo;
  Rune hi;
};

// A set of code points as ascending, non-overlapping, non-adjacent ranges.
using Table = std::span<const Range>;

// General category by name: the two-letter ones ("Lu", "Nd", ...) and the
// one-letter unions ("L", "C", ...). "Cn" and unknown names give nullopt.
std::optional<Table> Category(std::string_view name);

// Script by its long property value name ("Latin", "Han", "Old_Italic", ...).
std::optional<Table> Script(std::string_view name);

bool IsWhiteSpace(Rune r);     // White_Space property
bool IsLetter(Rune r);         // general category L
bool IsDecimalDigit(Rune r);   // general category Nd
Table WhiteSpace();

// Simple case folding orbits (CaseFolding.txt, statuses C and S): the next
// larger member of r's orbit, wrapping round to the smallest; r itself when
// r has no other case form. Repeated calls from r visit the whole orbit.
Rune SimpleFold(Rune r);

// Every rune with a non-trivial orbit lies in [MinFold, MaxFold].
Rune MinFold();
Rune MaxFold();

// The generated data behind the look-ups above, defined in tables.cpp. Not for
// use outside this directory: its layout may change with the generator.
namespace detail {

struct NamedTable {
  std::string_view name;
  Table table;
};

// One step of a case folding orbit: `next` follows `rune`.
struct FoldStep {
  Rune rune;
  Rune next;
};

// Bits of Latin1Properties, so the common characters need no table search.
inline constexpr unsigned char Latin1Letter = 1;
inline constexpr unsigned char Latin1Digit = 2;
inline constexpr unsigned char Latin1Space = 4;

extern const std::span<const NamedTable> Categories;  // sorted by name
extern const std::span<const NamedTable> Scripts;     // sorted by name
extern const Table LetterTable;                       // category L
extern const Table DecimalDigitTable;                 // category Nd
extern const Table WhiteSpaceTable;
extern const std::span<const FoldStep> FoldOrbits;    // sorted by rune
extern const Rune MinFoldRune;
extern const Rune MaxFoldRune;
extern const unsigned char Latin1Properties[256];

}  // namespace detail

}  // namespace regexp::unicode

// Look-ups over the generated Unicode tables: tables by name, membership tests
// and the simple case folding orbit step. Characters below U+0100 are answered
// from a byte table; everything else is a binary search.
#include "Regexp/unicode/unicode.h"

#include <algorithm>

namespace regexp::unicode {
namespace {

std::optional<Table> FindByName(std::span<const detail::NamedTable> index,
                                std::string_view name) {
  auto it = std::ranges::lower_bound(index, name, {}, &detail::NamedTable::name);
  if (it == index.end() || it->name != name) return std::nullopt;
  return it->table;
}

bool InTable(Table table, Rune r) {
  // The first range whose upper end reaches r is the only one that can hold it.
  auto it = std::ranges::lower_bound(table, r, {}, &Range::hi);
  return it != table.end() && it->lo <= r;
}

bool HasLatin1Property(Rune r, unsigned char bit) {
  return (detail::Latin1Properties[r] & bit) != 0;
}

}  // namespace

std::optional<Table> Category(std::string_view name) {
  return FindByName(detail::Categories, name);
}

std::optional<Table> Script(std::string_view name) {
  return FindByName(detail::Scripts, name);
}

bool IsWhiteSpace(Rune r) {
  if (0 <= r && r < 0x100) return HasLatin1Property(r, detail::Latin1Space);
  return InTable(detail::WhiteSpaceTable, r);
}

bool IsLetter(Rune r) {
  if (0 <= r && r < 0x100) return HasLatin1Property(r, detail::Latin1Letter);
  return InTable(detail::LetterTable, r);
}

bool IsDecimalDigit(Rune r) {
  if (0 <= r && r < 0x100) return HasLatin1Property(r, detail::Latin1Digit);
  return InTable(detail::DecimalDigitTable, r);
}

Table WhiteSpace() { return detail::WhiteSpaceTable; }

Rune SimpleFold(Rune r) {
  if (r < detail::MinFoldRune || r > detail::MaxFoldRune) return r;
  auto it = std::ranges::lower_bound(detail::FoldOrbits, r, {}, &detail::FoldStep::rune);
  if (it == detail::FoldOrbits.end() || it->rune != r) return r;
  return it->next;
}

Rune MinFold() { return detail::MinFoldRune; }
Rune MaxFold() { return detail::MaxFoldRune; }

}  // namespace regexp::unicode

// Replacement templates read again from their rules, for the differential
// tests and the fuzz targets: $$, $name and ${name}, group numbers of at most
// nine digits without a leading zero, and malformed references kept as text.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Regexp/unicode/utf8.h"

namespace regexp::oracle {

// Whether a character may be part of a reference's name (letters, decimal
// digits and "_"). A parameter, so that each user can judge the engine's
// Unicode tables with a classification of its own where it has one.
using NameRunePredicate = bool (*)(Rune);

struct TemplateReference {
  std::string_view name;
  int number = -1;         // the group number, or -1 when the name is none
  std::size_t length = 0;  // template bytes the reference covers, from "$" on
};

// The reference at the start of `tmpl`, read as $name or ${name}; nullopt
// when there is none there (no "$", an empty name, a missing "}").
std::optional<TemplateReference> ReadReference(std::string_view tmpl, NameRunePredicate isNameRune);

// The group number a name stands for: ASCII digits only, one to nine of
// them, no leading zero unless the name is "0"; otherwise -1.
int GroupNumberOf(std::string_view name);

// How a position pair that does not lie within the source is read. The
// engine documents that such a pair yields nothing; whether it still ends the
// search for a group by name is left open, so a checker can accept either.
enum class OutsidePair { TakesPart, IsSkipped };

// The template expanded for one match: `match` is its positions list,
// `names` the group names by number (entry 0 empty).
std::string ExpandTemplate(std::string_view tmpl, std::string_view src, std::span<const int> match,
                           const std::vector<std::string>& names, NameRunePredicate isNameRune,
                           OutsidePair outside = OutsidePair::TakesPart);

}  // namespace regexp::oracle

// The template reader and expander of the oracles: one pass over the
// template, copying text and replacing each well-formed reference by the
// text of the group it names.
#include "tests/regexp/oracle/template.h"

#include "tests/regexp/oracle/utf8.h"

namespace regexp::oracle {
namespace {

enum class Pair { Absent, Inside, Outside };

// Whether group k took part (its start is present, and the list holds its
// end too) and whether its positions lie within the source.
Pair GroupPair(std::span<const int> match, std::size_t size, std::size_t k) {
  if (2 * k + 1 >= match.size() || match[2 * k] < 0) return Pair::Absent;
  const long long lo = match[2 * k];
  const long long hi = match[2 * k + 1];
  const auto end = static_cast<long long>(size);
  return lo <= hi && hi <= end ? Pair::Inside : Pair::Outside;
}

std::string_view GroupText(std::string_view src, std::span<const int> match, std::size_t k) {
  const auto lo = static_cast<std::size_t>(match[2 * k]);
  const auto hi = static_cast<std::size_t>(match[2 * k + 1]);
  return src.substr(lo, hi - lo);
}

// The text a reference yields: group `number`, or else the first group of
// that name that took part.
std::string_view Lookup(const TemplateReference& ref, std::string_view src,
                        std::span<const int> match, const std::vector<std::string>& names,
                        OutsidePair outside) {
  if (ref.number >= 0) {
    const auto k = static_cast<std::size_t>(ref.number);
    return GroupPair(match, src.size(), k) == Pair::Inside ? GroupText(src, match, k) : "";
  }
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (names[k] != ref.name) continue;
    const Pair pair = GroupPair(match, src.size(), k);
    if (pair == Pair::Inside) return GroupText(src, match, k);
    if (pair == Pair::Outside && outside == OutsidePair::TakesPart) return "";
  }
  return "";
}

}  // namespace

int GroupNumberOf(std::string_view name) {
  if (name.empty() || name.size() > 9) return -1;
  if (name.size() > 1 && name.front() == '0') return -1;
  int number = 0;
  for (const char c : name) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

std::optional<TemplateReference> ReadReference(std::string_view tmpl,
                                               NameRunePredicate isNameRune) {
  if (tmpl.empty() || tmpl.front() != '$') return std::nullopt;
  const bool braced = tmpl.size() > 1 && tmpl[1] == '{';
  const int nameStart = braced ? 2 : 1;
  int nameEnd = nameStart;
  for (Char c = DecodeAt(tmpl, nameEnd); c.width > 0 && isNameRune(c.rune);
       c = DecodeAt(tmpl, nameEnd)) {
    nameEnd += c.width;
  }
  if (nameEnd == nameStart) return std::nullopt;
  TemplateReference ref;
  ref.name = tmpl.substr(static_cast<std::size_t>(nameStart),
                         static_cast<std::size_t>(nameEnd - nameStart));
  ref.number = GroupNumberOf(ref.name);
  ref.length = static_cast<std::size_t>(nameEnd);
  if (braced) {
    if (ref.length >= tmpl.size() || tmpl[ref.length] != '}') return std::nullopt;
    ++ref.length;
  }
  return ref;
}

std::string ExpandTemplate(std::string_view tmpl, std::string_view src, std::span<const int> match,
                           const std::vector<std::string>& names, NameRunePredicate isNameRune,
                           OutsidePair outside) {
  std::string out;
  std::size_t i = 0;
  while (i < tmpl.size()) {
    const std::string_view here = tmpl.substr(i);
    if (here.front() != '$') {
      out += here.front();
      ++i;
    } else if (here.starts_with("$$")) {
      out += '$';
      i += 2;
    } else if (const auto ref = ReadReference(here, isNameRune)) {
      out += Lookup(*ref, src, match, names, outside);
      i += ref->length;
    } else {
      out += '$';
      ++i;
    }
  }
  return out;
}

}  // namespace regexp::oracle

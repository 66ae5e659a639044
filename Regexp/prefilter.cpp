// The prefilter's construction from a program (the walk for its literals,
// then the choice of scan) and the checks of a candidate against the
// literals: whether one fits, and for exact literal lists the match length.
#include "Regexp/prefilter.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace regexp::detail {

std::optional<Prefilter> Prefilter::Build(const Prog& prog) {
  std::optional<Selection> selection = SelectScan(FindMatchStarts(prog));
  if (!selection) return std::nullopt;
  return Prefilter(std::move(*selection));
}

Prefilter Prefilter::ForLiteral(const std::string& literal) {
  MatchStarts starts;
  starts.kind = MatchStarts::Kind::Literals;
  starts.exact = true;
  std::string lead;
  for (char c : literal) lead += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? '\1' : '\0';
  starts.literals.push_back({literal, literal, std::move(lead), false});
  // An exact literal list is never declined.
  return Prefilter(std::move(*SelectScan(std::move(starts))));
}

bool Prefilter::Exact() const {
  return s_.exact;
}

// A literal with choices fits character by character: each character's
// bytes must all come from the same choice, else a text could mix the bytes
// of two characters into a third.
bool LiteralAt(const Literal& lit, const unsigned char* text, std::size_t size, std::size_t pos) {
  const std::size_t n = lit.bytes.size();
  if (n > size - pos) return false;
  const auto* at = reinterpret_cast<const char*>(text + pos);
  if (!lit.folded) return std::memcmp(at, lit.bytes.data(), n) == 0;
  // Byte by byte, so that most candidates fail at once; the character's
  // bytes so far fit the first choice (first), the second (second), or both.
  bool first = true;
  bool second = true;
  for (std::size_t i = 0; i < n; ++i) {
    if (lit.lead[i] != 0) first = second = true;
    first = first && at[i] == lit.bytes[i];
    second = second && at[i] == lit.other[i];
    if (!first && !second) return false;
  }
  return true;
}

bool Prefilter::Accept(const unsigned char* text, std::size_t size, std::size_t pos) const {
  if (!s_.verify) return true;
  return std::ranges::any_of(s_.literals,
                             [&](const Literal& lit) { return LiteralAt(lit, text, size, pos); });
}

int Prefilter::MatchLengthAt(std::string_view text, std::size_t pos, bool longest) const {
  if (!s_.exact || pos > text.size()) return -1;
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  int best = -1;
  for (const Literal& lit : s_.literals) {
    if (!LiteralAt(lit, data, text.size(), pos)) continue;
    const int length = static_cast<int>(lit.bytes.size());
    if (!longest) return length;
    best = std::max(best, length);
  }
  return best;
}

}  // namespace regexp::detail

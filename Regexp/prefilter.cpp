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

bool Prefilter::Exact() const {
  return s_.exact;
}

bool LiteralAt(const Literal& lit, const unsigned char* text, std::size_t size, std::size_t pos) {
  const std::size_t n = lit.bytes.size();
  if (n > size - pos) return false;
  if (!lit.folded) return std::memcmp(text + pos, lit.bytes.data(), n) == 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<char>(text[pos + i]);
    if (c != lit.bytes[i] && c != lit.other[i]) return false;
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

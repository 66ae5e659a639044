// Split: the pieces of a string between the matches of an expression.
#include "Regexp/iterate.h"
#include "Regexp/ops_internal.h"

namespace regexp {

std::optional<std::vector<std::string_view>> Regexp::Split(std::string_view s, int n) const {
  if (n == 0) return std::nullopt;
  // The decision rests on the pattern's text, not on what it can match.
  if (!expr_.empty() && s.empty()) return std::vector<std::string_view>{std::string_view()};
  const long long limit = detail::MatchLimit(n, s.size());
  detail::Cursor cursor(*this, s, limit, true);
  std::vector<std::string_view> pieces;
  std::size_t begin = 0;
  std::size_t lastStart = 0;
  int match[2];
  while (cursor.Next(match)) {
    if (n > 0 && pieces.size() == static_cast<std::size_t>(n) - 1) break;
    lastStart = static_cast<std::size_t>(match[0]);
    // An empty match at the very start yields no piece.
    if (match[1] != 0) {
      if (pieces.size() == pieces.capacity()) {
        pieces.reserve(detail::ListRoom(pieces.size(), match[1], s.size(), limit + 1));
      }
      pieces.push_back(s.substr(begin, lastStart - begin));
    }
    begin = static_cast<std::size_t>(match[1]);
  }
  if (lastStart != s.size()) pieces.push_back(s.substr(begin));
  return pieces;
}

}  // namespace regexp

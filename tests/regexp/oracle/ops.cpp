// The find-all, replace and split rules of the oracles, each one loop over
// the searches it is given.
#include "tests/regexp/oracle/ops.h"

#include <algorithm>

#include "tests/regexp/oracle/utf8.h"

namespace regexp::oracle {
namespace {

// Where the search after a match [start, end) found from `from` begins: at
// the match's end, but at least one character further than `from`, so that
// an empty match cannot be found twice. At the end of the text that is one
// past it, which ends the iteration.
int NextSearch(std::string_view text, int from, int end) {
  return std::max(end, from + std::max(DecodeAt(text, from).width, 1));
}

}  // namespace

std::expected<std::vector<Match>, GaveUp> FindAllMatches(std::string_view text, int limit,
                                                         const Search& search) {
  std::vector<Match> found;
  const auto size = static_cast<int>(text.size());
  int previousEnd = -1;
  for (int from = 0; from <= size;) {
    if (limit >= 0 && found.size() >= static_cast<std::size_t>(limit)) break;
    const auto answer = search(from);
    if (!answer) return std::unexpected(GaveUp{});
    if (!*answer) break;
    const Match& m = **answer;
    const bool emptyBehindPrevious = m[0] == m[1] && m[0] == previousEnd;
    if (!emptyBehindPrevious) found.push_back(m);
    previousEnd = m[1];
    from = NextSearch(text, from, m[1]);
  }
  return found;
}

std::expected<std::string, GaveUp> ReplaceAllMatches(
    std::string_view text, const Search& search,
    const std::function<std::string(const Match&)>& replacement) {
  std::string out;
  const auto size = static_cast<int>(text.size());
  int copied = 0;
  for (int from = 0; from <= size;) {
    const auto answer = search(from);
    if (!answer) return std::unexpected(GaveUp{});
    if (!*answer) break;
    const Match& m = **answer;
    out += text.substr(static_cast<std::size_t>(copied), static_cast<std::size_t>(m[0] - copied));
    const bool emptyBehindPrevious = m[0] == m[1] && m[0] == copied && m[0] != 0;
    if (!emptyBehindPrevious) out += replacement(m);
    copied = m[1];
    from = NextSearch(text, from, m[1]);
  }
  out += text.substr(static_cast<std::size_t>(copied));
  return out;
}

std::expected<std::optional<std::vector<std::string_view>>, GaveUp> SplitPieces(
    std::string_view text, bool patternTextEmpty, int limit, const Search& search) {
  using Pieces = std::vector<std::string_view>;
  if (limit == 0) return std::nullopt;
  if (text.empty() && !patternTextEmpty) return Pieces{""};
  const auto matches = FindAllMatches(text, limit, search);
  if (!matches) return std::unexpected(GaveUp{});
  Pieces pieces;
  std::size_t begin = 0;
  std::size_t lastStart = 0;  // of the last match used; at the end, no rest follows
  for (const Match& m : *matches) {
    if (limit > 0 && pieces.size() + 1 == static_cast<std::size_t>(limit)) break;
    const auto start = static_cast<std::size_t>(m[0]);
    if (m[1] > 0) pieces.push_back(text.substr(begin, start - begin));
    begin = static_cast<std::size_t>(m[1]);
    lastStart = start;
  }
  if (lastStart != text.size()) pieces.push_back(text.substr(begin));
  return pieces;
}

}  // namespace regexp::oracle

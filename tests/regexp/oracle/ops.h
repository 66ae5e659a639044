// Find-all, replace and split written again from their rules over any single
// search: the backtracking matcher's in the differential test, the engine's
// own search in the fuzz target, which checks only the iteration around it.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace regexp::oracle {

// A search that ran out of budget: the operation built on it has no answer.
struct GaveUp {};

// A complete positions list: start and end of the whole match, then of each
// group, -1 for a group that took no part.
using Match = std::vector<int>;

// The leftmost match of a search that starts at byte `pos` of the text and
// sees the whole text (conditions at pos look at the bytes before it).
using Search = std::function<std::expected<std::optional<Match>, GaveUp>(int pos)>;

// The successive non-overlapping matches, at most `limit` (all for a negative
// limit): each search starts where the previous match ended, or one character
// further after an empty match there, and an empty match that starts where
// the previous match ended is passed over. Empty when there is none.
std::expected<std::vector<Match>, GaveUp> FindAllMatches(std::string_view text, int limit,
                                                         const Search& search);

// The text with every replaced match's replacement in its place. A match is
// replaced unless it is empty and starts where the previous match ended,
// except at offset 0; `replacement` is called once per replaced match, in
// order. Searches advance as in FindAllMatches.
std::expected<std::string, GaveUp> ReplaceAllMatches(
    std::string_view text, const Search& search,
    const std::function<std::string(const Match&)>& replacement);

// The pieces between the find-all matches of the same limit: absent for
// limit 0; at most `limit` pieces for a positive one, the last holding the
// rest of the text; no piece before an empty match at offset 0 and none
// behind an empty match at the end; one empty piece for the empty text when
// the pattern's text is not empty.
std::expected<std::optional<std::vector<std::string_view>>, GaveUp> SplitPieces(
    std::string_view text, bool patternTextEmpty, int limit, const Search& search);

}  // namespace regexp::oracle

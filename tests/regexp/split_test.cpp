// Split: the pieces between matches, with the rules for the first and last
// piece, limits and empty inputs.
#include <gtest/gtest.h>

#include "tests/regexp/support.h"

namespace regexp {
namespace {

using testing::MustCompile;

// An absent want means Split returns no list at all, which differs from a list that is present but
// empty.
struct SplitCase {
  std::string pattern;
  std::string input;
  int limit;
  std::optional<std::vector<std::string>> want;
};

using Pieces = std::vector<std::string>;

// Limit 0 gives no list, a negative limit gives every piece, and a positive one caps the count,
// with the unsplit rest as the last piece. In the a* row the cuts are at 0-1, 2-4, 5-6 and the
// empty match at 7, which leaves "cadaaae" as the fifth piece. A non-empty match at the end leaves
// an empty last piece, as with b over "ab", but an empty match there, as with $, adds none.
const std::vector<SplitCase> kSplitCases = {
    {"a", "banana", 0, std::nullopt},
    {"a", "", 0, std::nullopt},
    {"a*", "abaabaccadaaae", 5, Pieces{"", "b", "b", "c", "cadaaae"}},
    {"x*", "xyz", -1, Pieces{"", "y", "z"}},
    {"", "abc", -1, Pieces{"a", "b", "c"}},
    {"", "日本", -1, Pieces{"日", "本"}},
    {",", "a,b,c", 2, Pieces{"a", "b,c"}},
    {",", "a,b,c", -1, Pieces{"a", "b", "c"}},
    {",", "a,b,c", 99, Pieces{"a", "b", "c"}},
    {",", ",a,", -1, Pieces{"", "a", ""}},
    {"b", "ab", -1, Pieces{"a", ""}},
    {"$", "ab", -1, Pieces{"ab"}},
    {"a", "banana", 1, Pieces{"banana"}},
    {"z", "banana", 1, Pieces{"banana"}},
    {"z", "banana", -1, Pieces{"banana"}},
    {"(?:)", "", -1, Pieces{""}},  // a pattern's text decides, not what it matches
    {"z", "", -1, Pieces{""}},
    {"", "", -1, Pieces{}},  // present, with no pieces
    {"\\s+", "  one two\tthree ", -1, Pieces{"", "one", "two", "three", ""}},
};

TEST(Split, PiecesAgreeWithTheTable) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE("pattern '" + c.pattern + "' over '" + c.input + "' limit " +
                 std::to_string(c.limit));
    auto re = MustCompile(c.pattern);
    ASSERT_NE(re, nullptr);
    const auto pieces = re->Split(c.input, c.limit);
    ASSERT_EQ(pieces.has_value(), c.want.has_value());
    if (!pieces) continue;
    EXPECT_EQ(Pieces(pieces->begin(), pieces->end()), *c.want);
    // The comparison above works on copies, so this checks the returned views themselves. Empty
    // pieces are passed over because their pointer need not lie in the input.
    for (std::string_view p : *pieces) {
      if (p.empty()) continue;
      EXPECT_TRUE(p.data() >= c.input.data() &&
                  p.data() + p.size() <= c.input.data() + c.input.size())
          << "pieces are views into the input";
    }
  }
}

}  // namespace
}  // namespace regexp

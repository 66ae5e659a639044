// Find-all: one table of cases run through all eight operations, with the
// empty-match rules, UTF-8 stepping, limits and absent results.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/regexp/support.h"

namespace regexp {
namespace {

using testing::AsBytes;
using testing::AsText;
using testing::MustCompile;
using testing::Show;

struct FindAllCase {
  std::string pattern;
  std::string input;
  int limit;
  std::optional<std::vector<Positions>> want;  // complete positions lists
};

using All = std::vector<Positions>;

const std::vector<FindAllCase> kFindAllCases = {
    {"a*", "baaac", -1, All{{0, 0}, {1, 4}, {5, 5}}},  // nothing at 4, right behind aaa
    {"", "abc", -1, All{{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    {"", "日本", -1, All{{0, 0}, {3, 3}, {6, 6}}},               // steps over whole sequences
    {"", "a\xff\xfe", -1, All{{0, 0}, {1, 1}, {2, 2}, {3, 3}}},  // stray bytes: one at a time
    {"", "", -1, All{{0, 0}}},
    {"$", "ab", -1, All{{2, 2}}},
    {"^a", "aaa", -1, All{{0, 1}}},  // later searches see the text before them
    {"\\ba", "a aa", -1, All{{0, 1}, {2, 3}}},
    {"a", "aaaa", 2, All{{0, 1}, {1, 2}}},
    {"a", "aaaa", 0, std::nullopt},
    {"a", "aaaa", 10, All{{0, 1}, {1, 2}, {2, 3}, {3, 4}}},  // a limit beyond the matches
    {"a", "aaaa", -7, All{{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
    {"x", "aaaa", -1, std::nullopt},  // no match: absent, never an empty list
    {"(a){0}b", "bb", -1, All{{0, 1, -1, -1}, {1, 2, -1, -1}}},
    {"(a)|(b)", "ab", -1, All{{0, 1, 0, 1, -1, -1}, {1, 2, -1, -1, 1, 2}}},
    {"a|b*", "abb", -1, All{{0, 1}, {1, 3}}},  // the empty match at 3 is behind bb
    {"(?m)^", "a\nb\n", -1, All{{0, 0}, {2, 2}, {4, 4}}},
    {"x*", "日x本", -1, All{{0, 0}, {3, 4}, {7, 7}}},
};

TEST(FindAll, EveryFormAgreesWithTheTable) {
  for (const FindAllCase& c : kFindAllCases) {
    SCOPED_TRACE("pattern '" + c.pattern + "' over '" + c.input + "' limit " +
                 std::to_string(c.limit));
    auto re = MustCompile(c.pattern);
    ASSERT_NE(re, nullptr);
    const Bytes bytes = AsBytes(c.input);
    const std::string_view text = c.input;
    std::optional<All> whole;
    if (c.want) {
      whole.emplace();
      for (const Positions& p : *c.want) whole->push_back({p[0], p[1]});
    }
    EXPECT_EQ(Show(re->FindAllStringSubmatchIndex(text, c.limit)), Show(c.want));
    EXPECT_EQ(Show(re->FindAllSubmatchIndex(bytes, c.limit)), Show(c.want));
    EXPECT_EQ(Show(re->FindAllStringIndex(text, c.limit)), Show(whole));
    EXPECT_EQ(Show(re->FindAllIndex(bytes, c.limit)), Show(whole));

    const auto strings = re->FindAllString(text, c.limit);
    const auto views = re->FindAll(bytes, c.limit);
    const auto stringGroups = re->FindAllStringSubmatch(text, c.limit);
    const auto viewGroups = re->FindAllSubmatch(bytes, c.limit);
    ASSERT_EQ(strings.has_value(), c.want.has_value());
    ASSERT_EQ(views.has_value(), c.want.has_value());
    ASSERT_EQ(stringGroups.has_value(), c.want.has_value());
    ASSERT_EQ(viewGroups.has_value(), c.want.has_value());
    if (!c.want) continue;
    ASSERT_EQ(strings->size(), c.want->size());
    ASSERT_EQ(views->size(), c.want->size());
    ASSERT_EQ(stringGroups->size(), c.want->size());
    ASSERT_EQ(viewGroups->size(), c.want->size());
    for (std::size_t m = 0; m < c.want->size(); ++m) {
      const Positions& p = (*c.want)[m];
      EXPECT_EQ((*strings)[m], text.substr(p[0], p[1] - p[0])) << "match " << m;
      EXPECT_EQ((*views)[m].data(), bytes.data() + p[0]) << "match " << m;
      EXPECT_EQ((*views)[m].size(), static_cast<std::size_t>(p[1] - p[0])) << "match " << m;
      ASSERT_EQ((*stringGroups)[m].size(), p.size() / 2);
      ASSERT_EQ((*viewGroups)[m].size(), p.size() / 2);
      for (std::size_t k = 0; k < p.size() / 2; ++k) {
        const int lo = p[2 * k], hi = p[2 * k + 1];
        const std::string want = lo < 0 ? "" : std::string(text.substr(lo, hi - lo));
        EXPECT_EQ((*stringGroups)[m][k], want) << "match " << m << " group " << k;
        EXPECT_EQ((*viewGroups)[m][k].has_value(), lo >= 0) << "match " << m << " group " << k;
        if ((*viewGroups)[m][k]) {
          EXPECT_EQ(AsText(*(*viewGroups)[m][k]), want);
        }
      }
    }
  }
}

// Each delivered list is the match's own: changing one leaves the others.
TEST(FindAll, ListsAreNotShared) {
  auto all = MustCompile("(a)")->FindAllStringSubmatchIndex("aa", -1);
  ASSERT_TRUE(all && all->size() == 2);
  (*all)[0][2] = 99;
  EXPECT_EQ(Show((*all)[1]), "{1,2,1,2}");
}

// A limit cuts the list at the same match wherever it falls among the
// matches a find-all finds ahead of the one it reports, including around
// empty matches, and a split with a limit cuts the text there too.
TEST(FindAll, EveryLimitGivesAPrefixOfTheWholeList) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "ab cd, ef-gh ij ";
  for (const char* pattern : {"\\w+", "\\w+\\s+\\w+", "\\w*", "[a-f]+|\\s"}) {
    SCOPED_TRACE(pattern);
    const auto re = MustCompile(pattern);
    const auto whole = re->FindAllStringIndex(text, -1);
    ASSERT_TRUE(whole.has_value());
    ASSERT_GT(whole->size(), 64U);
    const auto pieces = re->Split(text, -1);
    ASSERT_TRUE(pieces.has_value());
    for (int n = 1; n <= static_cast<int>(whole->size()) + 1; ++n) {
      const auto cut = re->FindAllStringIndex(text, n);
      ASSERT_TRUE(cut.has_value());
      const std::size_t kept = std::min(whole->size(), static_cast<std::size_t>(n));
      const All prefix(whole->begin(), whole->begin() + static_cast<std::ptrdiff_t>(kept));
      EXPECT_EQ(Show(cut), Show(std::optional<All>(prefix))) << "limit " << n;
      // The last piece of a split with a limit is the text after the cut.
      const auto split = re->Split(text, n);
      ASSERT_TRUE(split.has_value());
      if (static_cast<std::size_t>(n) <= pieces->size()) {
        ASSERT_EQ(split->size(), static_cast<std::size_t>(n)) << "limit " << n;
        EXPECT_TRUE(std::equal(split->begin(), split->end() - 1, pieces->begin())) << "limit " << n;
      }
    }
  }
}

// The list makes room for the matches it expects from their density so
// far, but keeps at most a few times the room its entries need, where the
// matches thin out after a dense start, and never more than the limit.
TEST(FindAll, TheListKeepsLittleMoreRoomThanItsEntriesNeed) {
  const std::string dense(1000, 'a');
  const struct {
    std::string text;
    int limit;
  } rows[] = {
      {dense, -1},
      {dense + std::string(1 << 20, 'b'), -1},  // dense, then none
      {dense + std::string(1 << 20, 'b') + dense, -1},
      {dense + std::string(1 << 20, 'b'), 100},
      {std::string(1 << 16, 'b') + dense, -1},  // none, then dense
  };
  const auto re = MustCompile("a");
  for (const auto& row : rows) {
    const auto all = re->FindAllStringIndex(row.text, row.limit);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->size(),
              row.limit < 0 ? std::count(row.text.begin(), row.text.end(), 'a') : row.limit);
    EXPECT_LE(all->capacity(), 8 * all->size()) << row.text.size() << " bytes";
    if (row.limit >= 0) {
      EXPECT_LE(all->capacity(), static_cast<std::size_t>(row.limit));
    }
  }
}

TEST(FindAll, LongestModeReportsLongestMatches) {
  auto re = MustCompile("a|ab|abc", Perl, /*longest=*/true);
  EXPECT_EQ(Show(re->FindAllStringIndex("abcab", -1)), "[{0,3}{3,5}]");
}

}  // namespace
}  // namespace regexp

// The match range: a table of cases over strings and byte lists, with and
// without groups, under limits and empty matches; its use with <ranges>; and
// what it keeps alive and refuses to view.
#include <gtest/gtest.h>

#include <ranges>
#include <string>
#include <vector>

#include "tests/regexp/support.h"

namespace regexp {
namespace {

using testing::AsBytes;
using testing::MustCompile;
using testing::Show;

struct RangeCase {
  std::string pattern;
  std::string input;
  int limit;
  std::vector<Positions> want;  // complete positions lists of every match
};

using All = std::vector<Positions>;

const std::vector<RangeCase> kRangeCases = {
    {"a*", "baaac", -1, All{{0, 0}, {1, 4}, {5, 5}}},  // nothing at 4, right behind aaa
    {"a*", "baaac", 2, All{{0, 0}, {1, 4}}},
    {"a*", "baaac", 0, All{}},
    {"a*", "baaac", -3, All{{0, 0}, {1, 4}, {5, 5}}},
    {"", "日本", -1, All{{0, 0}, {3, 3}, {6, 6}}},               // whole sequences
    {"", "a\xff\xfe", -1, All{{0, 0}, {1, 1}, {2, 2}, {3, 3}}},  // stray bytes one at a time
    {"", "", -1, All{{0, 0}}},
    {"x", "", -1, All{}},
    {"^a", "aaa", -1, All{{0, 1}}},
    {"\\bb", "ab b", -1, All{{3, 4}}},
    {"a", "aaaa", 3, All{{0, 1}, {1, 2}, {2, 3}}},
    {"(a){0}b", "bb", -1, All{{0, 1, -1, -1}, {1, 2, -1, -1}}},  // a removed group stays
    {"(a)|(b)", "ab", -1, All{{0, 1, 0, 1, -1, -1}, {1, 2, -1, -1, 1, 2}}},
    {"(\\w+)@(\\w+)\\.com", "x a@b.com, cc@dd.com", -1,
     All{{2, 9, 2, 3, 4, 5}, {11, 20, 11, 13, 14, 16}}},
    {"(?i)straße", "STRASSE Straße STRAẞE", -1,
     All{{8, 15}, {16, 24}}},  // simple folding: ß is not SS
    {"x*", "日x本", -1, All{{0, 0}, {3, 4}, {7, 7}}},
};

// The matches a range reports as complete positions lists, checking on the
// way that every view agrees with its positions.
All Walk(MatchRange range, std::string_view text, bool groups) {
  All got;
  for (const Match& m : range) {
    EXPECT_EQ(m.text.data(), text.data() + m.start);
    EXPECT_EQ(m.text.size(), static_cast<std::size_t>(m.end - m.start));
    EXPECT_EQ(m.bytes().data(), reinterpret_cast<const std::uint8_t*>(m.text.data()));
    if (!groups) {
      EXPECT_TRUE(m.groups.empty());
      EXPECT_FALSE(m.Group(0).has_value());
      got.push_back({m.start, m.end});
      continue;
    }
    for (std::size_t k = 0; 2 * k < m.groups.size(); ++k) {
      const int lo = m.groups[2 * k];
      const int hi = m.groups[2 * k + 1];
      const std::optional<std::string_view> g = m.Group(k);
      if (lo < 0) {
        EXPECT_FALSE(g.has_value()) << "group " << k;
        continue;
      }
      EXPECT_TRUE(g.has_value()) << "group " << k;
      if (!g) continue;
      EXPECT_EQ(g->data(), text.data() + lo) << "group " << k;
      EXPECT_EQ(g->size(), static_cast<std::size_t>(hi - lo)) << "group " << k;
    }
    EXPECT_FALSE(m.Group(m.groups.size() / 2).has_value());  // one past the last group
    got.push_back(m.groups);
  }
  return got;
}

TEST(MatchRange, EveryFormAgreesWithTheTable) {
  for (const RangeCase& c : kRangeCases) {
    SCOPED_TRACE("pattern '" + c.pattern + "' over '" + c.input + "' limit " +
                 std::to_string(c.limit));
    auto re = MustCompile(c.pattern);
    ASSERT_NE(re, nullptr);
    All whole;
    for (const Positions& p : c.want) whole.push_back({p[0], p[1]});
    const std::string_view text = c.input;
    const Bytes bytes = AsBytes(c.input);
    const MatchOptions plain{.limit = c.limit};
    const MatchOptions groups{.groups = true, .limit = c.limit};
    EXPECT_EQ(Show(Walk(re->Matches(text, plain), text, false)), Show(whole));
    EXPECT_EQ(Show(Walk(re->Matches(bytes, plain), text, false)), Show(whole));
    EXPECT_EQ(Show(Walk(re->Matches(text, groups), text, true)), Show(c.want));
    EXPECT_EQ(Show(Walk(re->Matches(bytes, groups), text, true)), Show(c.want));
  }
}

TEST(MatchRange, WorksWithRangeAdaptors) {
  static_assert(std::ranges::input_range<MatchRange>);
  static_assert(std::ranges::view<MatchRange>);
  auto re = MustCompile("\\w+");
  ASSERT_NE(re, nullptr);
  const std::string text = "one two three four five";
  std::vector<std::string_view> words;
  for (std::string_view w :
       re->Matches(text) | std::views::filter([](const Match& m) { return m.text.size() > 3; }) |
           std::views::transform([](const Match& m) { return m.text; }) | std::views::take(2)) {
    words.push_back(w);
  }
  EXPECT_EQ(words, (std::vector<std::string_view>{"three", "four"}));
  EXPECT_EQ(std::ranges::distance(re->Matches(text)), 5);
  MatchRange range = re->Matches(text, {.limit = 2});
  EXPECT_EQ(std::ranges::distance(range), 2);
  EXPECT_TRUE(range.begin() == range.end());  // single pass: a walked range stays at its end
}

TEST(MatchRange, KeepsItsRegexpAlive) {
  const std::string text = "a1b22c333";
  auto re = MustCompile("[0-9]+");
  ASSERT_NE(re, nullptr);
  MatchRange range = re->Matches(text);
  re.reset();
  std::vector<std::string_view> numbers;
  for (const Match& m : range) numbers.push_back(m.text);
  EXPECT_EQ(numbers, (std::vector<std::string_view>{"1", "22", "333"}));
}

TEST(MatchRange, SearchesWithTheSameRegexpInsideTheWalk) {
  const std::string text = "ab ab ab";
  auto re = MustCompile("a(b)");
  ASSERT_NE(re, nullptr);
  int outer = 0;
  for (const Match& m : re->Matches(text, {.groups = true})) {
    ++outer;
    // A second walk and the find-all operations while the first holds its machine.
    EXPECT_EQ(std::ranges::distance(re->Matches(text)), 3);
    EXPECT_EQ(re->ReplaceAllString(text.substr(static_cast<std::size_t>(m.start)), "<$1>"),
              std::string(outer == 1   ? "<b> <b> <b>"
                          : outer == 2 ? "<b> <b>"
                                       : "<b>"));
  }
  EXPECT_EQ(outer, 3);
}

// A range viewing a temporary text would dangle once the statement ends.
template <class Text>
concept RangeOver = requires(const Regexp& re, Text&& t) {
  re.Matches(std::forward<Text>(t));
};
static_assert(RangeOver<const std::string&>);
static_assert(RangeOver<std::string_view>);
static_assert(RangeOver<const std::vector<std::uint8_t>&>);
static_assert(!RangeOver<std::string>);
static_assert(!RangeOver<std::vector<std::uint8_t>>);

}  // namespace
}  // namespace regexp

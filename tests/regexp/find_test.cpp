// Single searches: every Find form over one table of cases, the string, byte
// and reader forms agreeing, with absent results kept apart from empty ones.
#include <gtest/gtest.h>

#include "tests/regexp/support.h"

namespace regexp {
namespace {

using testing::AsBytes;
using testing::AsText;
using testing::MustCompile;
using testing::Show;

// One row of the table. In the positions list, slots 2k and 2k+1 hold the start and end of group
// k, with group 0 the whole match, and -1,-1 marks a group that took no part. An absent list means
// no match at all.
struct FindCase {
  std::string pattern;
  std::string input;
  std::optional<Positions> want;  // complete positions list, or absent
};

// Each list that is present needs a pair for every group of its pattern, even one removed by {0},
// because the test below indexes it up to NumSubexp().
const std::vector<FindCase> kFindCases = {
    {"a(b)?c", "ac", Positions{0, 2, -1, -1}},
    {"a(b*)c", "ac", Positions{0, 2, 1, 1}},
    {"(a){0}b", "b", Positions{0, 1, -1, -1}},  // the program records 2 slots only
    {"(a){0}(b)", "xb", Positions{1, 2, -1, -1, 1, 2}},
    {"", "abc", Positions{0, 0}},
    {"", "", Positions{0, 0}},
    {"本", "日本", Positions{3, 6}},  // offsets count bytes
    {"x", "abc", std::nullopt},
    {"x*", "abc", Positions{0, 0}},
    {"b+", "abbbc", Positions{1, 4}},
    {"(?P<k>\\w+)=(?P<v>\\w*)", "  key= ", Positions{2, 6, 2, 5, 6, 6}},
    {"(a|ab)(c|bcd)", "abcd", Positions{0, 4, 0, 1, 1, 4}},  // leftmost-first: a, then bcd
    {"\\xff", "a\xff", std::nullopt},  // U+00FF is two bytes; a stray 0xFF byte is U+FFFD
    {"\\x{FFFD}", "a\xff", Positions{1, 2}},
    {"^$", "", Positions{0, 0}},
    {"(?m)^b", "a\nb", Positions{2, 3}},
};

TEST(Find, EveryFormAgreesWithTheTable) {
  for (const FindCase& c : kFindCases) {
    SCOPED_TRACE("pattern '" + c.pattern + "' over '" + c.input + "'");
    auto re = MustCompile(c.pattern);
    ASSERT_NE(re, nullptr);
    const Bytes bytes = AsBytes(c.input);
    // The forms without groups report just the first pair: {2,6,2,5,6,6} becomes {2,6}.
    std::optional<Positions> whole;
    if (c.want) whole = Positions{(*c.want)[0], (*c.want)[1]};

    EXPECT_EQ(Show(re->FindStringSubmatchIndex(c.input)), Show(c.want));
    EXPECT_EQ(Show(re->FindSubmatchIndex(bytes)), Show(c.want));
    StringReader reader(c.input);
    EXPECT_EQ(Show(re->FindReaderSubmatchIndex(reader)), Show(c.want));
    EXPECT_EQ(Show(re->FindStringIndex(c.input)), Show(whole));
    EXPECT_EQ(Show(re->FindIndex(bytes)), Show(whole));
    // The search above has already consumed characters from the first reader, so this one starts
    // afresh.
    StringReader reader2(c.input);
    EXPECT_EQ(Show(re->FindReaderIndex(reader2)), Show(whole));

    const std::string_view text = c.input;
    const auto found = re->Find(bytes);
    // Stops the test on a mismatch, so that the block under "if (found)" can dereference whole.
    ASSERT_EQ(found.has_value(), c.want.has_value());
    // The list holds an end, while substr takes a length: {3,6} over "日本" gives substr(3, 3),
    // which is "本".
    const std::string matched =
        c.want ? std::string(text.substr(whole->at(0), whole->at(1) - whole->at(0))) : "";
    EXPECT_EQ(re->FindString(text), matched);
    if (found) {
      EXPECT_EQ(AsText(*found), matched);
      // Compares addresses, since a copy with equal bytes would pass the check above.
      EXPECT_EQ(found->data(), bytes.data() + whole->at(0)) << "Find must view the input";
    }

    const auto groups = re->FindSubmatch(bytes);
    const auto strings = re->FindStringSubmatch(text);
    ASSERT_EQ(groups.has_value(), c.want.has_value());
    ASSERT_EQ(strings.has_value(), c.want.has_value());
    if (!c.want) continue;
    // One more than the groups in the pattern, for the whole match at index 0.
    const auto ngroups = static_cast<std::size_t>(re->NumSubexp() + 1);
    ASSERT_EQ(groups->size(), ngroups);
    ASSERT_EQ(strings->size(), ngroups);
    for (std::size_t k = 0; k < ngroups; ++k) {
      // For {2,6,2,5,6,6}, k = 2 reads 6 and 6: a group that took part and matched nothing, so it
      // must be present and empty.
      const int lo = (*c.want)[2 * k];
      const int hi = (*c.want)[2 * k + 1];
      const std::string want = lo < 0 ? "" : std::string(text.substr(lo, hi - lo));
      EXPECT_EQ((*groups)[k].has_value(), lo >= 0) << "group " << k;
      if ((*groups)[k]) {
        EXPECT_EQ(AsText(*(*groups)[k]), want) << "group " << k;
      }
      // The string form has no absent state, so a group that took no part also reads as "".
      EXPECT_EQ((*strings)[k], want) << "group " << k;
    }
  }
}

TEST(Find, AbsentGroupStaysDistinctFromEmptyGroup) {
  auto absent = MustCompile("a(b)?c")->FindSubmatch(AsBytes("ac"));
  auto empty = MustCompile("a(b*)c")->FindSubmatch(AsBytes("ac"));
  ASSERT_TRUE(absent && empty);
  EXPECT_FALSE((*absent)[1].has_value());
  ASSERT_TRUE((*empty)[1].has_value());
  EXPECT_TRUE((*empty)[1]->empty());
}

TEST(Find, NoMatchIsAbsentEverywhereButFindString) {
  auto re = MustCompile("(z)");
  const std::string text = "abc";
  StringReader r1(text), r2(text);
  EXPECT_FALSE(re->Find(AsBytes(text)));
  EXPECT_FALSE(re->FindIndex(AsBytes(text)));
  EXPECT_FALSE(re->FindStringIndex(text));
  EXPECT_FALSE(re->FindReaderIndex(r1));
  EXPECT_FALSE(re->FindSubmatch(AsBytes(text)));
  EXPECT_FALSE(re->FindSubmatchIndex(AsBytes(text)));
  EXPECT_FALSE(re->FindStringSubmatch(text));
  EXPECT_FALSE(re->FindStringSubmatchIndex(text));
  EXPECT_FALSE(re->FindReaderSubmatchIndex(r2));
  // An empty string is also what an empty match gives, so FindString alone cannot tell the two
  // apart.
  EXPECT_EQ(re->FindString(text), "");
}

TEST(Find, ReaderIsConsumedOnlyAsFarAsTheSearchRead) {
  auto re = MustCompile("b");
  StringReader reader("abcdef");
  // The match ends at 2 of 6 bytes. ReadRune sets error at the end of the text, so the read below
  // succeeds only if the search left something behind.
  ASSERT_EQ(Show(re->FindReaderIndex(reader)), "{1,2}");
  // Leftmost-first stops once the match is certain; the rest stays unread.
  EXPECT_FALSE(reader.ReadRune().error);
}

// Views into a temporary would dangle: such calls do not compile, while
// named strings, literals and views do.
template <class T>
concept FindsStringIn = requires(const Regexp& re, T&& text) {
  // The forward keeps the value category of T. A bare text would be an lvalue, and the concept
  // would then accept temporaries too.
  re.FindString(std::forward<T>(text));
};
template <class T>
concept SplitsBytesOrString = requires(const Regexp& re, T&& text) {
  re.Split(std::forward<T>(text), -1);
};
template <class T>
concept FindsBytesIn = requires(const Regexp& re, T&& bytes) {
  re.Find(std::forward<T>(bytes));
};
// A plain type stands for a temporary and a reference type for a named object.
static_assert(!FindsStringIn<std::string>);
static_assert(FindsStringIn<std::string&>);
static_assert(FindsStringIn<const char*>);
static_assert(FindsStringIn<std::string_view>);
static_assert(!SplitsBytesOrString<std::string>);
static_assert(SplitsBytesOrString<const std::string&>);
static_assert(!FindsBytesIn<std::vector<std::uint8_t>>);
static_assert(FindsBytesIn<std::vector<std::uint8_t>&>);
static_assert(FindsBytesIn<Bytes>);

// A byte list without elements is a text of length 0, not a missing one, so ^$ matches at 0 and
// Find returns a present, empty view.
TEST(Find, EmptyByteListIsSearched) {
  auto re = MustCompile("^$");
  EXPECT_EQ(Show(re->FindIndex(Bytes())), "{0,0}");
  EXPECT_TRUE(re->Find(Bytes()).has_value());
}

}  // namespace
}  // namespace regexp

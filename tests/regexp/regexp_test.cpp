// Tests of the compiled record: what FullCompile derives from a pattern
// (groups and names, literal prefix, start condition), the errors it
// returns as values, Longest(), and the machine cache under get and put.
#include "Regexp/regexp.h"

#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Regexp/machine.h"
#include "Regexp/record.h"
#include "tests/regexp/support.h"

namespace regexp {
namespace {

using testing::MustCompile;

// Without OneLine, ^ asserts the beginning of a line instead of the beginning of the text: the two
// "^abc" rows below differ only in this flag, and expect EmptyBeginLine here but EmptyBeginText
// under plain Perl.
constexpr std::uint16_t PerlMultiLine = Perl & ~OneLine;

TEST(RegexpTest, DerivedFacts) {
  struct Row {
    std::string pattern;
    std::uint16_t flags;
    // The literal text a match has to begin with, paired with whether that text is the whole
    // match. "abc+" gives "abc" and false, as more c's may follow. "(?i)1a" stops at "1", which
    // has no other case. A leading assertion such as ^ leaves the prefix empty.
    std::string prefix;
    bool complete;
    // The empty-width conditions that must hold where a match starts, as bits or'ed together. They
    // are gathered through groups and across consecutive assertions, so "(^)$" needs both the
    // beginning and the end of the text; EmptyImpossible stands for a pattern that can match
    // nowhere.
    detail::EmptyOp cond;
    int numSubexp;
    // Two slots for the whole match and two for each group still in the program. A group repeated
    // {0} times keeps its number but loses its slots: "(a)(b){0}" has numSubexp 2 and numCap 4.
    int numCap;
  };
  using namespace detail;
  const std::vector<Row> rows = {
      {"", Perl, "", true, 0, 0, 2},
      {"abc", Perl, "abc", true, 0, 0, 2},
      {"abc+", Perl, "abc", false, 0, 0, 2},
      {"a(b)c", Perl, "abc", true, 0, 1, 4},
      {"(?i)abc", Perl, "", false, 0, 0, 2},
      {"abc", Perl | FoldCase, "", false, 0, 0, 2},
      {"(?i)1a", Perl, "1", false, 0, 0, 2},
      {"a.c", Perl, "a", false, 0, 0, 2},
      {"a[bc]", Perl, "a", false, 0, 0, 2},
      {"(a){0}", Perl, "", true, 0, 1, 2},
      {"(a)(b){0}", Perl, "a", true, 0, 2, 4},
      {"x(a){0}y", Perl, "xy", true, 0, 1, 2},
      {"[^\\x00-\\x{10FFFF}]", Perl, "", false, EmptyImpossible, 0, 2},
      {"a[^\\x00-\\x{10FFFF}]|(b)", Perl, "b", true, 0, 1, 4},
      {"^abc", Perl, "", false, EmptyBeginText, 0, 2},
      {"^abc", PerlMultiLine, "", false, EmptyBeginLine, 0, 2},
      {"\\A(?:^)\\bx", PerlMultiLine, "", false,
       EmptyBeginText | EmptyBeginLine | EmptyWordBoundary, 0, 2},
      {"(^)$", Perl, "", false, EmptyBeginText | EmptyEndText, 1, 4},
      {"a*", Perl, "", false, 0, 0, 2},
      {"(?:(a)|b)c", Perl, "", false, 0, 1, 4},
      {"((a)(?P<x>b))", Perl, "ab", true, 0, 3, 8},
      {"héllo", Perl, "héllo", true, 0, 0, 2},
      {"\\x{10FFFF}z", Perl, "\xF4\x8F\xBF\xBFz", true, 0, 0, 2},
      // U+FFFD also matches an invalid byte, so it cannot be searched for.
      {"a\\x{FFFD}b", Perl, "a", false, 0, 0, 2},
      {"\\x{FFFD}", Perl, "", false, 0, 0, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("pattern /" + row.pattern + "/ flags " + std::to_string(row.flags));
    auto re = MustCompile(row.pattern, row.flags);
    // Skips a row that has no record to inspect, so that the rows after it are still checked.
    if (!re) continue;
    EXPECT_EQ(re->String(), row.pattern);
    EXPECT_EQ(re->LiteralPrefix(), std::make_pair(row.prefix, row.complete));
    EXPECT_EQ(regexp::detail::RecordOf(*re).prefix, row.prefix);
    // An empty prefix has no first character to decode, and the record holds 0 for it.
    EXPECT_EQ(regexp::detail::RecordOf(*re).prefixRune,
              row.prefix.empty() ? 0 : utf8::DecodeRune(row.prefix, 0).rune);
    EXPECT_EQ(regexp::detail::RecordOf(*re).cond, row.cond);
    EXPECT_EQ(re->NumSubexp(), row.numSubexp);
    EXPECT_EQ(regexp::detail::RecordOf(*re).prog.numCap, row.numCap);
    // Entry 0 belongs to the whole match, hence one name more than there are groups.
    EXPECT_EQ(re->SubexpNames().size(), static_cast<std::size_t>(row.numSubexp) + 1);
  }
}

TEST(RegexpTest, PrefixRuneIsTheFirstCharacter) {
  auto re = MustCompile("\xC3\xA9t\xC3\xA9");  // "été"
  ASSERT_TRUE(re);
  // The rune is the decoded character, not the first byte: C3 A9 gives (3 << 6) + 0x29 = 0xE9.
  EXPECT_EQ(regexp::detail::RecordOf(*re).prefixRune, 0xE9);
  EXPECT_EQ(re->LiteralPrefix().first, "\xC3\xA9t\xC3\xA9");
}

TEST(RegexpTest, SubexpNames) {
  struct Row {
    std::string pattern;
    // Indexed by group number, counted by opening parenthesis, with "" for the whole match and for
    // unnamed groups. In the third row the unnamed outer group is 3 and "inner" is 4. A name
    // outlives the removal of its group by {0}.
    std::vector<std::string> names;
  };
  const std::vector<Row> rows = {
      {"", {""}},
      {"(?P<first>a)(b)", {"", "first", ""}},
      {"(a)(?P<second>b)((?P<inner>c))", {"", "", "second", "", "inner"}},
      {"(?P<gone>a){0}", {"", "gone"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pattern);
    auto re = MustCompile(row.pattern);
    if (re) {
      EXPECT_EQ(re->SubexpNames(), row.names);
    }
  }
}

TEST(RegexpTest, ErrorsAreReturnedAsValues) {
  struct Row {
    std::string pattern;
    std::uint16_t flags;
    ErrorCode code;
    const char* fragment;  // nullptr: the parser chooses the fragment
  };
  const std::vector<Row> rows = {
      {"(a", Perl, ErrorCode::MissingParen, "(a"},
      {"x(a(b)", Perl, ErrorCode::MissingParen, "x(a(b)"},
      {"a\\", Perl, ErrorCode::TrailingBackslash, ""},
      {"a)", Perl, ErrorCode::UnexpectedParen, nullptr},
      {"a{1001}", Perl, ErrorCode::InvalidRepeatSize, nullptr},
      {"a{2,1}", Perl, ErrorCode::InvalidRepeatSize, nullptr},
      {"a**", Perl, ErrorCode::InvalidRepeatOp, nullptr},
      {"(?<name>a)", Perl, ErrorCode::InvalidPerlOp, nullptr},
      {"*", Perl, ErrorCode::MissingRepeatArgument, nullptr},
      {"[a", Perl, ErrorCode::MissingBracket, nullptr},
      {"\\C", Perl, ErrorCode::InvalidEscape, nullptr},
      {"\xFF", Perl, ErrorCode::InvalidUTF8, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("pattern /" + row.pattern + "/");
    auto re = FullCompile(row.pattern, row.flags, false);
    // Reading error() requires that there is no value, so a pattern that compiles ends the test
    // here.
    ASSERT_FALSE(re.has_value());
    EXPECT_EQ(re.error().Code, row.code);
    // An empty fragment is still compared, as for the trailing backslash; a null one alone skips
    // the check.
    if (row.fragment != nullptr) {
      EXPECT_EQ(re.error().Expr, row.fragment);
    }
  }
  EXPECT_EQ(FullCompile("a\\", Perl, false).error().Text(),
            "error parsing regexp: trailing backslash at end of expression: ``");
  EXPECT_EQ(FullCompile("(a", Perl, false).error().Text(),
            "error parsing regexp: missing closing ): `(a`");
}

TEST(RegexpTest, LargestCountedRepetitionCompiles) {
  auto re = MustCompile("a{1000}");
  ASSERT_TRUE(re);
  // 1000 is the largest count accepted, as a{1001} is among the errors above. The repetition is
  // unrolled into the prefix in full.
  EXPECT_EQ(re->LiteralPrefix(), std::make_pair(std::string(1000, 'a'), true));
}

TEST(RegexpTest, DeepestPatternCompiles) {
  // 999 nested groups, the most the parser accepts around a repetition,
  // whose 1000 optional copies nest as deep again.
  const std::string pattern = std::string(999, '(') + "a{0,1000}" + std::string(999, ')');
  auto re = MustCompile(pattern);
  ASSERT_TRUE(re);
  EXPECT_EQ(re->NumSubexp(), 999);
  // 2 * (999 groups + the whole match) = 2000.
  EXPECT_EQ(regexp::detail::RecordOf(*re).prog.numCap, 2000);
  EXPECT_EQ(regexp::detail::RecordOf(*re).cond, 0);
  // The repetition may match nothing, so no literal has to come first.
  EXPECT_EQ(re->LiteralPrefix(), std::make_pair(std::string(), false));
}

TEST(RegexpTest, Longest) {
  auto first = MustCompile("a+", Perl, false);
  auto longest = MustCompile("a+", Perl, true);
  ASSERT_TRUE(first && longest);
  EXPECT_FALSE(regexp::detail::RecordOf(*first).longest);
  EXPECT_TRUE(regexp::detail::RecordOf(*longest).longest);
  // Changes the record already compiled, setting the same flag that the last argument of
  // MustCompile sets.
  first->Longest();
  EXPECT_TRUE(regexp::detail::RecordOf(*first).longest);
}

TEST(RegexpTest, MachineCacheReusesMachines) {
  auto re = MustCompile("a(b)c");
  ASSERT_TRUE(re);
  std::unique_ptr<detail::Machine> m = regexp::detail::RecordOf(*re).get();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->rec, &regexp::detail::RecordOf(*re));
  EXPECT_EQ(m->p, &regexp::detail::RecordOf(*re).prog);
  // Kept for its address alone, since ownership moves back to the cache on the next line.
  const detail::Machine* first = m.get();
  regexp::detail::RecordOf(*re).put(std::move(m));
  std::unique_ptr<detail::Machine> again = regexp::detail::RecordOf(*re).get();
  EXPECT_EQ(again.get(), first);
  // With the cache empty, a second get makes a new machine.
  std::unique_ptr<detail::Machine> other = regexp::detail::RecordOf(*re).get();
  // The first machine is still alive in `again`, so a new one cannot have been given its address.
  EXPECT_NE(other.get(), first);
  // Both come back, whichever place in the cache each waits in, and only
  // then is a new one made.
  const std::set<const detail::Machine*> held{again.get(), other.get()};
  regexp::detail::RecordOf(*re).put(std::move(again));
  regexp::detail::RecordOf(*re).put(std::move(other));
  std::unique_ptr<detail::Machine> one = regexp::detail::RecordOf(*re).get();
  std::unique_ptr<detail::Machine> two = regexp::detail::RecordOf(*re).get();
  // Compared as sets, because the order in which the cache hands machines out is not part of the
  // test.
  EXPECT_EQ((std::set<const detail::Machine*>{one.get(), two.get()}), held);
  // `one` and `two` still own the cached machines, so this third get finds the cache empty and has
  // to make another.
  EXPECT_EQ(held.count(regexp::detail::RecordOf(*re).get().get()), 0u);
}

TEST(RegexpTest, MachineCacheGrowsUnderConcurrentGets) {
  constexpr int Threads = 8;
  auto re = MustCompile("x*y");
  ASSERT_TRUE(re);
  // Sized before the threads start: each writes its own element, so no lock is needed.
  std::vector<const detail::Machine*> held(Threads);
  {
    // Every thread holds its machine until all have one, so each needs its
    // own; then all go back to the cache.
    std::latch allHold(Threads);
    // Declared after the latch and so destroyed before it: the jthreads join at the end of this
    // block, while the latch still exists, and `held` is read only after that.
    std::vector<std::jthread> workers;
    for (int t = 0; t < Threads; ++t) {
      // t is captured by value because the loop goes on changing it while the threads run.
      workers.emplace_back([&, t] {
        std::unique_ptr<detail::Machine> m = regexp::detail::RecordOf(*re).get();
        held[static_cast<std::size_t>(t)] = m.get();
        // Without this wait a quick thread could put its machine back in time for another to get
        // it, and fewer than 8 distinct addresses would be recorded.
        allHold.arrive_and_wait();
        regexp::detail::RecordOf(*re).put(std::move(m));
      });
    }
  }
  const std::set<const detail::Machine*> made(held.begin(), held.end());
  // The set merges equal addresses, so a full count proves that no two threads shared a machine.
  ASSERT_EQ(made.size(), static_cast<std::size_t>(Threads));
  // The cache now holds all of them: as many gets return them, none new.
  std::vector<std::unique_ptr<detail::Machine>> taken;
  std::set<const detail::Machine*> returned;
  for (int t = 0; t < Threads; ++t) {
    // Keeping ownership in `taken` holds every machine alive through the loop, so an address
    // cannot turn up twice by being freed and allocated again.
    taken.push_back(regexp::detail::RecordOf(*re).get());
    returned.insert(taken.back().get());
  }
  EXPECT_EQ(returned, made);
}

}  // namespace
}  // namespace regexp

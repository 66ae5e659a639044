// Anchors and the facts the compiled program derives from a pattern: what
// ^, $, \A, \z, \b and \B parse to under each flag, the start condition they
// give, and the literal prefix.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Regexp/record.h"
#include "Regexp/regexp.h"
#include "Regexp/syntax/parse.h"
#include "Regexp/unicode/utf8.h"
#include "parse_support.h"

namespace regexp::detail {
namespace {

using namespace test_support;

// Only ^ and $ depend on the multi-line flag; \A and \z keep their text-wide meaning under it. The
// dump tells a $ at the end of text, eot{$}, from a \z, eot{}. A flag set in a group such as
// (?m:^) ends with that group, so the second ^ is bot{} again.
TEST(SyntaxAnchors, Trees) {
  ExpectTrees({
      {"^a$", Perl, "cat{bot{}lit{a}eot{$}}"},
      {"^a$", PerlMultiLine, "cat{bol{}lit{a}eol{}}"},
      {"(?m)^a$", Perl, "cat{bol{}lit{a}eol{}}"},
      {"(?-m)^$", PerlMultiLine, "cat{bot{}eot{$}}"},
      {"(?m:^)^", Perl, "cat{bol{}bot{}}"},
      {"\\A\\z\\b\\B", PerlMultiLine, "cat{bot{}eot{}wb{}nwb{}}"},
  });
}

// What each assertion compiles to, read as the start condition.
TEST(SyntaxAnchors, StartCondition) {
  struct Row {
    std::string pattern;
    std::uint16_t flags;
    EmptyOp cond;
  };
  // Assertions in sequence add their bits, so (?m)^\bx needs both a line start and a word
  // boundary. Capture groups do not end the run, as (^)(?:\B) shows, but an alternation or a
  // repetition does, because a path past the assertion exists.
  const std::vector<Row> rows = {
      {"^", Perl, EmptyBeginText},
      {"^", PerlMultiLine, EmptyBeginLine},
      {"(?m)^", Perl, EmptyBeginLine},
      {"(?-m)^", PerlMultiLine, EmptyBeginText},
      {"$", Perl, EmptyEndText},
      {"$", PerlMultiLine, EmptyEndLine},
      {"(?m)$", Perl, EmptyEndLine},
      {"\\A", Perl, EmptyBeginText},
      {"\\A", PerlMultiLine, EmptyBeginText},
      {"\\z", PerlMultiLine, EmptyEndText},
      {"\\b", Perl, EmptyWordBoundary},
      {"\\B", Perl, EmptyNoWordBoundary},
      {"^$", Perl, EmptyBeginText | EmptyEndText},
      {"(?m)^\\bx", Perl, EmptyBeginLine | EmptyWordBoundary},
      {"(^)(?:\\B)", Perl, EmptyBeginText | EmptyNoWordBoundary},
      // The set stops at the first instruction that is no assertion.
      {"a^", Perl, 0},
      {"^|a", Perl, 0},
      {"^*a", Perl, 0},
  };
  for (const Row& row : rows) {
    auto re = FullCompile(row.pattern, row.flags, false);
    ASSERT_TRUE(re.has_value()) << row.pattern << ": " << re.error().Text();
    // The whole set is compared, so an extra bit fails the row just as a lacking one does.
    EXPECT_EQ(regexp::detail::RecordOf(*(*re)).cond, row.cond)
        << "/" << row.pattern << "/ flags " << row.flags;
  }
  // With PosixOnly these escapes are errors rather than assertions, and the error carries the
  // escape itself as its text.
  ExpectErrors({
      {"\\A", PosixOnly, ErrorCode::InvalidEscape, "\\A"},
      {"\\z", PosixOnly, ErrorCode::InvalidEscape, "\\z"},
      {"\\b", PosixOnly, ErrorCode::InvalidEscape, "\\b"},
      {"\\B", PosixOnly, ErrorCode::InvalidEscape, "\\B"},
  });
}

TEST(SyntaxAnchors, ProgramFacts) {
  // The prefix is the literal text a match must begin with, and complete says whether that text is
  // the whole pattern. An empty prefix can go either way: the empty pattern is complete, while a|b
  // is not.
  struct Row {
    std::string pattern;
    std::uint16_t flags;
    EmptyOp cond;
    std::string prefix;
    bool complete;
  };
  // A repetition adds only its required copies: abc+ gives "abc" and a{2,3} gives "aa", both
  // incomplete. Under (?i) a character with no other case still counts, so (?i)[1]2 gives "12",
  // while a folded letter ends the prefix. A leading assertion leaves the prefix empty and shows
  // up in cond instead. EmptyImpossible marks a pattern that can match nothing, but (?:\P{Any})*
  // can still match the empty string and so has condition 0.
  const std::vector<Row> rows = {
      {"", Perl, 0, "", true},
      {"abc", Perl, 0, "abc", true},
      {"abc+", Perl, 0, "abc", false},
      {"a(b)c", Perl, 0, "abc", true},
      {"(?i)abc", Perl, 0, "", false},
      {"a.c", Perl, 0, "a", false},
      {"a{3}", Perl, 0, "aaa", true},
      {"a{2,3}", Perl, 0, "aa", false},
      {"(?:)abc", Perl, 0, "abc", true},
      {"[a]b", Perl, 0, "ab", true},
      {"(?i)[1]2", Perl, 0, "12", true},
      {"a|b", Perl, 0, "", false},
      {"()", Perl, 0, "", true},
      {"(a){0}b", Perl, 0, "b", true},
      {"\\Q(?i)\\E", Perl, 0, "(?i)", true},
      {"\\x{212A}", Perl, 0, "\xE2\x84\xAA", true},
      {"(?i)\\x{212A}", Perl, 0, "", false},
      {"^abc", Perl, EmptyBeginText, "", false},
      {"^abc", PerlMultiLine, EmptyBeginLine, "", false},
      {"$", Perl, EmptyEndText, "", false},
      {"[^\\x00-\\x{10FFFF}]", Perl, EmptyImpossible, "", false},
      {"a[^\\x00-\\x{10FFFF}]", Perl, EmptyImpossible, "", false},
      {"\\P{Any}", Perl, EmptyImpossible, "", false},
      {"(?:\\P{Any})*", Perl, 0, "", true},
      {"\\P{Any}|x", Perl, 0, "x", true},
  };
  for (const Row& row : rows) {
    auto re = FullCompile(row.pattern, row.flags, false);
    ASSERT_TRUE(re.has_value()) << row.pattern << ": " << re.error().Text();
    EXPECT_EQ(regexp::detail::RecordOf(*(*re)).cond, row.cond) << "/" << row.pattern << "/";
    EXPECT_EQ((*re)->LiteralPrefix(), std::make_pair(row.prefix, row.complete))
        << "/" << row.pattern << "/";
    // The expected rune is the first code point of the prefix, not its first byte: the bytes E2 84
    // AA give 0x212A. Without a prefix it is 0, and the conditional keeps DecodeRune from being
    // called on an empty string.
    EXPECT_EQ(regexp::detail::RecordOf(*(*re)).prefixRune,
              row.prefix.empty() ? 0 : utf8::DecodeRune(row.prefix, 0).rune)
        << "/" << row.pattern << "/";
  }
}

}  // namespace
}  // namespace regexp::detail

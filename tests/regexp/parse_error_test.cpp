// Tests of the parser's error values: every code with its text and the
// fragment it reports, and the limits on nesting, repeat counts and size
// that keep hostile patterns from exhausting stack or memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Regexp/regexp.h"
#include "Regexp/syntax/parse.h"
#include "parse_support.h"

namespace regexp::detail {
namespace {

using namespace test_support;

TEST(ParseErrorTest, CodeTexts) {
  const std::vector<std::pair<ErrorCode, std::string>> rows = {
      {ErrorCode::MissingParen, "missing closing )"},
      {ErrorCode::UnexpectedParen, "unexpected )"},
      {ErrorCode::MissingBracket, "missing closing ]"},
      {ErrorCode::InvalidCharRange, "invalid character class range"},
      {ErrorCode::MissingRepeatArgument, "missing argument to repetition operator"},
      {ErrorCode::InvalidRepeatOp, "invalid nested repetition operator"},
      {ErrorCode::InvalidRepeatSize, "invalid repeat count"},
      {ErrorCode::InvalidEscape, "invalid escape sequence"},
      {ErrorCode::TrailingBackslash, "trailing backslash at end of expression"},
      {ErrorCode::InvalidNamedCapture, "invalid named capture"},
      {ErrorCode::InvalidPerlOp, "invalid or unsupported Perl syntax"},
      {ErrorCode::InvalidUTF8, "invalid UTF-8"},
      {ErrorCode::NestingDepth, "expression nests too deeply"},
      {ErrorCode::TooLarge, "expression too large"},
  };
  for (const auto& [code, text] : rows) EXPECT_EQ(CodeText(code), text);
}

// A parenthesis error carries the whole pattern, not the spot. The flags of (?i: are complete, so
// it counts as an open group; a(?im in PerlGroups never finishes its flags and is an
// InvalidPerlOp.
TEST(ParseErrorTest, Parentheses) {
  ExpectErrors({
      {"x(a|(b)", Perl, ErrorCode::MissingParen, "x(a|(b)"},
      {"(?i:", Perl, ErrorCode::MissingParen, "(?i:"},
      {"(a))b", Perl, ErrorCode::UnexpectedParen, "(a))b"},
  });
}

// A ] directly after [ or [^ is a member, not the end, so x[] stays open and the fragment runs
// from the [ onward. A bad range names just its two ends: a-- runs from 0x61 down to 0x2d.
TEST(ParseErrorTest, Brackets) {
  ExpectErrors({
      {"x[]", Perl, ErrorCode::MissingBracket, "[]"},
      {"x[^]", Perl, ErrorCode::MissingBracket, "[^]"},
      {"[a\\]", Perl, ErrorCode::MissingBracket, "[a\\]"},
      {"[a-b\\x{10}-\\x{5}]", Perl, ErrorCode::InvalidCharRange, "\\x{10}-\\x{5}"},
      {"[a--]", Perl, ErrorCode::InvalidCharRange, "a--"},
  });
}

// The fragment is the escape alone, and \pé takes in both bytes of the é. Names are matched by
// exact case: \p{greek} fails although \p{Greek} parses.
TEST(ParseErrorTest, UnicodeClasses) {
  ExpectErrors({
      {"\\p{Foo}", Perl, ErrorCode::InvalidCharRange, "\\p{Foo}"},
      {"\\P{^Foo}", Perl, ErrorCode::InvalidCharRange, "\\P{^Foo}"},
      {"\\pX", Perl, ErrorCode::InvalidCharRange, "\\pX"},
      {"\\p{greek}", Perl, ErrorCode::InvalidCharRange, "\\p{greek}"},
      {"\\p{}", Perl, ErrorCode::InvalidCharRange, "\\p{}"},
      {"[\\pé]", Perl, ErrorCode::InvalidCharRange, "\\pé"},
      {"a\\p", Perl, ErrorCode::InvalidCharRange, "\\p"},
      // Without UnicodeGroups \p is no escape at all.
      {"\\pL", Perl & ~UnicodeGroups, ErrorCode::InvalidEscape, "\\p"},
  });
}

TEST(ParseErrorTest, RepetitionOperators) {
  ExpectErrors({
      {"+a", Perl, ErrorCode::MissingRepeatArgument, "+"},
      {"??", Perl, ErrorCode::MissingRepeatArgument, "??"},
      {"a(?i)+", Perl, ErrorCode::MissingRepeatArgument, "+"},
      {"a(?:)(?)?", Perl, ErrorCode::MissingRepeatArgument, "?"},
      {"(?:a)", PosixOnly, ErrorCode::MissingRepeatArgument, "?"},
      {"a*{2}?", Perl, ErrorCode::InvalidRepeatOp, "*{2}?"},
      {"a??*", Perl, ErrorCode::InvalidRepeatOp, "??*"},
      {"a*\\Q\\E*", Perl, ErrorCode::InvalidRepeatOp, "*\\Q\\E*"},
  });
}

// The fragment names the count that takes the product too far: 10 * 10 * 11 = 1100 blames {11},
// and 40 * 30 = 1200 blames {30}. The long row of nines is more than 64 bits can hold, so it must
// be refused rather than wrap round to a small number.
TEST(ParseErrorTest, RepeatCounts) {
  ExpectErrors({
      {"a{99999999999999999999}", Perl, ErrorCode::InvalidRepeatSize, "{99999999999999999999}"},
      {"a{2,1}?", Perl, ErrorCode::InvalidRepeatSize, "{2,1}"},
      // A count's own fault is reported before a missing argument.
      {"{2,1}", Perl, ErrorCode::InvalidRepeatSize, "{2,1}"},
      // Nested counts multiply; {n,} counts n.
      {"(?:a{500,}x){3}", Perl, ErrorCode::InvalidRepeatSize, "{3}"},
      {"((a{10}){10}b){11}", Perl, ErrorCode::InvalidRepeatSize, "{11}"},
      {"(a|b{40}){30}", Perl, ErrorCode::InvalidRepeatSize, "{30}"},
      {"((a{1000}){1000}){1000}", Perl, ErrorCode::InvalidRepeatSize, "{1000}"},
      {"a{2}{3}{200}", PosixOnly, ErrorCode::InvalidRepeatSize, "{200}"},
  });
}

// A product of exactly 1000 passes, as in 100 * 10. Counts side by side do not multiply, and
// neither a star around a{500,} nor a zero count pushes the product up.
TEST(ParseErrorTest, RepeatCountsWithinLimits) {
  for (const std::string pattern :
       {"a{1000}", "(a{100}){10}", "((a{10}){10}){10}", "(a*){1000}", "(a{0}){1000}",
        "a{1000}b{1000}", "(a{500,})*"}) {
    auto tree = Parse(pattern, Perl);
    // The streamed text is evaluated only when the check fails, so error() is not read from a tree
    // that parsed.
    EXPECT_TRUE(tree.has_value()) << pattern << ": " << tree.error().Text();
  }
}

// Reading stops at the character that breaks the escape, so \x{1g} is reported without its closing
// brace, while a number out of range is reported whole. Without braces two hex digits are
// required.
TEST(ParseErrorTest, Escapes) {
  ExpectErrors({
      {"abc\\", Perl, ErrorCode::TrailingBackslash, ""},
      {"\\xZ", Perl, ErrorCode::InvalidEscape, "\\xZ"},
      {"\\x4", Perl, ErrorCode::InvalidEscape, "\\x4"},
      {"\\x{FFFFFFFFFFFF}", Perl, ErrorCode::InvalidEscape, "\\x{FFFFFFFFFFFF}"},
      {"\\x{12", Perl, ErrorCode::InvalidEscape, "\\x{12"},
      {"\\x{1g}", Perl, ErrorCode::InvalidEscape, "\\x{1g"},
      // Not allowed inside brackets.
      {"[\\Q]", Perl, ErrorCode::InvalidEscape, "\\Q"},
      // Perl extensions only.
      {"\\d", PosixOnly, ErrorCode::InvalidEscape, "\\d"},
      {"[\\w]", PosixOnly, ErrorCode::InvalidEscape, "\\w"},
      {"\\Qa\\E", PosixOnly, ErrorCode::InvalidEscape, "\\Q"},
  });
}

// The fragment starts at (? and ends with the character that spoiled the group, kept whole even
// when it is two bytes long. Once (?P< has been read the error becomes InvalidNamedCapture, and
// its fragment runs through the > or, without one, to the end.
TEST(ParseErrorTest, PerlGroups) {
  ExpectErrors({
      {"(?iz)", Perl, ErrorCode::InvalidPerlOp, "(?iz"},
      {"(?é)", Perl, ErrorCode::InvalidPerlOp, "(?é"},
      {"(?i-m-s)", Perl, ErrorCode::InvalidPerlOp, "(?i-m-"},
      {"(?--i)", Perl, ErrorCode::InvalidPerlOp, "(?--"},
      {"a(?im", Perl, ErrorCode::InvalidPerlOp, "(?im"},
      {"(?P", Perl, ErrorCode::InvalidPerlOp, "(?P"},
      {"(?P<né>x)", Perl, ErrorCode::InvalidNamedCapture, "(?P<né>"},
      {"x(?P<name", Perl, ErrorCode::InvalidNamedCapture, "(?P<name"},
      {"(?P<", Perl, ErrorCode::InvalidNamedCapture, "(?P<"},
  });
}

// The fragment is the whole pattern, wherever the bad byte stands. \xc3 opens a two-byte sequence
// that never comes, and \x80 continues one that never began.
TEST(ParseErrorTest, InvalidUtf8) {
  ExpectErrors({
      {"ab\xc3", Perl, ErrorCode::InvalidUTF8, "ab\xc3"},
      {"[\xc0\xaf]", Perl, ErrorCode::InvalidUTF8, "[\xc0\xaf]"},  // overlong '/'
      {"\\Q\x80", Perl, ErrorCode::InvalidUTF8, "\\Q\x80"},
  });
}

TEST(ParseErrorTest, NestingDepth) {
  const std::string groups1000 = Repeated("(", 1000) + "a" + Repeated(")", 1000);
  const std::string groups1001 = Repeated("(", 1001) + "a" + Repeated(")", 1001);
  const std::string stars1001 = "a" + Repeated("*", 1001);
  // These groups leave no node in a tree, yet they count towards the depth.
  const std::string noncapture1001 = Repeated("(?:", 1001) + Repeated(")", 1001);
  // Every (a| adds a capture and an alternation, so 600 of them nest 1200 deep, while the 500 in
  // the passing table reach exactly 1000.
  const std::string alternations = Repeated("(a|", 600) + Repeated(")", 600);
  const std::string starredGroups = Repeated("(", 1000) + "a" + Repeated(")", 1000) + "*";
  // No group here is closed, yet NestingDepth is expected and not MissingParen, so the depth has
  // to be judged first.
  const std::string opens = Repeated("(", 100000);
  const std::string manyStars = "a" + Repeated("*", 100000);
  ExpectErrors({
      {groups1001, Perl, ErrorCode::NestingDepth, groups1001},
      {stars1001, PosixOnly, ErrorCode::NestingDepth, stars1001},
      {noncapture1001, Perl, ErrorCode::NestingDepth, noncapture1001},
      {alternations, Perl, ErrorCode::NestingDepth, alternations},
      {starredGroups, Perl, ErrorCode::NestingDepth, starredGroups},
      {opens, Perl, ErrorCode::NestingDepth, opens},
      {manyStars, PosixOnly, ErrorCode::NestingDepth, manyStars},
  });
  const std::vector<std::pair<std::string, std::uint16_t>> deepest = {
      {groups1000, Perl},
      {"a" + Repeated("*", 1000), PosixOnly},
      {Repeated("(a|", 500) + Repeated(")", 500), Perl},
  };
  for (const auto& [pattern, flags] : deepest) {
    auto tree = Parse(pattern, flags);
    EXPECT_TRUE(tree.has_value()) << Shown(pattern) << ": " << tree.error().Text();
  }
  // Long but flat patterns are not deep.
  for (const std::string& pattern :
       {Repeated("(a)", 100000), Repeated("a|", 100000), Repeated("a*", 100000)}) {
    EXPECT_TRUE(Parse(pattern, Perl).has_value()) << Shown(pattern);
  }
}

// An alternation of `copies` counted classes.
std::string CountedClasses(std::string_view piece, int copies) {
  std::string out;
  for (int i = 0; i < copies; ++i) {
    if (i > 0) out += '|';
    out += piece;
  }
  return out;
}

TEST(ParseErrorTest, TooLarge) {
  // Each [a-z]{1000} costs about a thousand instructions.
  const std::string tooManyInsts = CountedClasses("[a-z]{1000}", 1100);
  // \pL holds several hundred ranges; two thousand copies hold over a million.
  const std::string tooManyRanges = "\\pL{1000}\\pL{1000}";
  // No repeat count appears here, so the size limit has to hold for text written out at length
  // too.
  const std::string foldedRanges = "(?i)" + Repeated("\\p{Greek}", 40000);
  // 100,000 separate ranges in one class, written out a hundred times.
  std::string wideBracket = "[";
  for (int i = 0; i < 100000; ++i) {
    char escape[16];
    // A step of two leaves a gap after each character, so neighbours cannot merge into one range.
    // The last is 0x1000 + 199998 = 0x31d3e, whose escape fits the buffer.
    std::snprintf(escape, sizeof escape, "\\x{%x}", 0x1000 + 2 * i);
    wideBracket += escape;
  }
  wideBracket += "]{100}";
  ExpectErrors({
      {tooManyInsts, Perl, ErrorCode::TooLarge, tooManyInsts},
      {tooManyRanges, Perl, ErrorCode::TooLarge, tooManyRanges},
      {foldedRanges, Perl, ErrorCode::TooLarge, foldedRanges},
      {"(?:" + tooManyRanges + ")", Perl, ErrorCode::TooLarge, "(?:" + tooManyRanges + ")"},
      {wideBracket, Perl, ErrorCode::TooLarge, wideBracket},
  });
  // Cutting five bytes off wideBracket removes {100} and leaves one closed bracket of 100,000
  // ranges, which must parse.
  for (const std::string& pattern :
       {CountedClasses("[a-z]{1000}", 900), std::string("\\pL{1000}"),
        wideBracket.substr(0, wideBracket.size() - 5)}) {
    auto tree = Parse(pattern, Perl);
    EXPECT_TRUE(tree.has_value()) << Shown(pattern) << ": " << tree.error().Text();
  }
}

}  // namespace
}  // namespace regexp::detail

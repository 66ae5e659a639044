// Conformance of the pattern language, construct by construct, as a user
// meets it: what each piece of syntax parses to, which characters a class
// holds (checked on the compiled Rune instruction), the error value a
// malformed pattern gives, the facts derived from the program, and how the
// parser copes with hostile input.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Regexp/record.h"
#include "Regexp/regexp.h"
#include "Regexp/syntax/parse.h"
#include "Regexp/syntax/prog.h"
#include "Regexp/unicode/unicode.h"
#include "parse_support.h"

namespace regexp::detail {
namespace {

using namespace test_support;

// ---------------------------------------------------------------------------
// Table helpers.

void ExpectCompiles(const std::vector<std::pair<std::string, std::uint16_t>>& rows) {
  // Rows are checked independently: the expectation below is not fatal, so one pattern that fails
  // to compile does not hide the rows after it.
  for (const auto& [pattern, flags] : rows) {
    // A row passes when FullCompile gives a value, not merely when the pattern parses to a tree,
    // so the later steps have to accept the pattern too.
    auto re = FullCompile(pattern, flags, false);
    // The operands after << are evaluated just when the expectation fails, so error() is read in
    // the one case where re holds an error. The same holds for the other assertions in these tests
    // that stream re.error().
    EXPECT_TRUE(re.has_value()) << Described(pattern, flags) << ": " << re.error().Text();
  }
}

// Which characters a one-character pattern accepts, asked of the compiled
// instruction itself.
struct MemberRow {
  // Must match exactly one character, or nothing at all. ExpectMembers finds the first consuming
  // instruction and demands Match right behind it, so a pattern such as ab would fail the check
  // however its classes behave.
  std::string pattern;
  // Kept per row because the same class can hold different characters under different flags: [^\d]
  // accepts newline under Perl and refuses it under PerlNoClassNL.
  std::uint16_t flags;
  // Characters that must be accepted. The list has to be empty for a class that holds nothing,
  // such as \P{Any}, since such a program starts with Fail and has no instruction to ask.
  std::vector<Rune> in;
  // Characters that must be refused. They are not looked at when the class compiles to Fail, which
  // refuses everything anyway, and the list is empty for \p{Any}, which leaves nothing to refuse.
  std::vector<Rune> out;
};

// Compiles each pattern, walks from the program's start to the first instruction that does real
// work, and puts each listed character to that instruction with MatchRune, so no text is searched.
// The ASSERT lines return from this helper alone: the remaining rows are skipped, but the calling
// test goes on, as CaseFolding does with its table of shapes.
void ExpectMembers(const std::vector<MemberRow>& rows) {
  for (const MemberRow& row : rows) {
    auto re = FullCompile(row.pattern, row.flags, false);
    ASSERT_TRUE(re.has_value()) << "/" << row.pattern << "/: " << re.error().Text();
    // The inner * unwraps the result and the outer one the handle stored in it. Both need the
    // assertion above to have passed, since a failed compile holds no value to unwrap.
    const Prog& prog = regexp::detail::RecordOf(*(*re)).prog;
    // prog.start is signed while the links between instructions are compared and stored as
    // unsigned numbers, hence the cast. RandomPatterns checks that start is never negative and
    // lies inside the program.
    std::uint32_t pc = static_cast<std::uint32_t>(prog.start);
    // Nop and Capture take no input and have a single way on, through out, so stepping over them
    // cannot change which characters are accepted. An Alt is not skipped: it has two ways on, and
    // the check below reports it.
    while (prog.inst[pc].op == InstOp::Nop || prog.inst[pc].op == InstOp::Capture) {
      pc = prog.inst[pc].out;
    }
    const Inst& inst = prog.inst[pc];
    // Has to come before the Consumes check, since an empty class is a legitimate result and not a
    // badly chosen pattern. A row that expects members still fails here, because its in list is
    // not empty.
    if (inst.op == InstOp::Fail) {
      // A class that holds nothing compiles to the failing instruction.
      EXPECT_TRUE(row.in.empty()) << "/" << row.pattern << "/ matches nothing";
      continue;
    }
    // If the walk stopped at an assertion, an alternation or the final match, the pattern is no
    // single class, and the questions below would be put to the wrong instruction. The dumped
    // program shows where the walk ended.
    ASSERT_TRUE(Consumes(inst.op)) << "/" << row.pattern << "/ starts with\n" << Dump(prog);
    // One character and then the match: nothing else can narrow the class.
    EXPECT_EQ(prog.inst[inst.out].op, InstOp::Match) << "/" << row.pattern << "/\n" << Dump(prog);
    // The flags are printed before std::hex is set, so a failure shows them in decimal and the
    // character in hex, for example U+212a.
    for (Rune r : row.in) {
      EXPECT_TRUE(MatchRune(inst, r))
          << "/" << row.pattern << "/ flags " << row.flags << " should accept U+" << std::hex << r;
    }
    // Refusals are tested as well as acceptances, since a class that took in every character would
    // pass the first loop.
    for (Rune r : row.out) {
      EXPECT_FALSE(MatchRune(inst, r))
          << "/" << row.pattern << "/ flags " << row.flags << " should refuse U+" << std::hex << r;
    }
  }
}

// ---------------------------------------------------------------------------
// Single characters.

TEST(SyntaxConformance, SingleCharacters) {
  // Braced hex takes any number of leading zeros, so \x{000000000041} is still A, while the form
  // without braces takes exactly two digits and \x411 is A followed by 1. A backslash before an
  // ASCII character that is neither letter nor digit gives that character, even where it has no
  // special meaning, as with \# or a backslash before a tab. Under (?i) a quoted k becomes
  // litfold{K}: quoting switches off the operators but not the folding. An empty quotation adds
  // nothing, so x\Q\Ey is lit{xy}.
  ExpectTrees({
      // Ordinary characters, and ']' and '}' on their own.
      {"a", Perl, "lit{a}"},
      {"]", Perl, "lit{]}"},
      {"}", Perl, "lit{\\x{7d}}"},
      {"a]b}c", Perl, "lit{a]b\\x{7d}c}"},
      {std::string("\0", 1), Perl, "lit{\\x{0}}"},
      {"\xF0\x9F\x98\x80", Perl, "lit{\\x{1f600}}"},
      // '.': newline only with DotNL or (?s).
      {".", Perl, "dnl{}"},
      {".", Perl | DotNL, "dot{}"},
      {"(?s).", Perl, "dot{}"},
      {"(?s:.)", PerlNoClassNL, "dot{}"},
      // Control escapes.
      {"\\a", Perl, "lit{\\x{7}}"},
      {"\\f", Perl, "lit{\\x{c}}"},
      {"\\t", Perl, "lit{\\x{9}}"},
      {"\\n", Perl, "lit{\\x{a}}"},
      {"\\r", Perl, "lit{\\x{d}}"},
      {"\\v", Perl, "lit{\\x{b}}"},
      // Octal: \0 with up to two more digits, three digits in all.
      {"\\0", Perl, "lit{\\x{0}}"},
      {"\\07", Perl, "lit{\\x{7}}"},
      {"\\077", Perl, "lit{?}"},
      {"\\0777", Perl, "lit{?7}"},
      {"\\08", Perl, "lit{\\x{0}8}"},
      {"\\00", Perl, "lit{\\x{0}}"},
      {"\\000a", Perl, "lit{\\x{0}a}"},
      // \1-\7 with one or two more octal digits.
      {"\\12", Perl, "lit{\\x{a}}"},
      {"\\101", Perl, "lit{A}"},
      {"\\1011", Perl, "lit{A1}"},
      {"\\17", Perl, "lit{\\x{f}}"},
      {"\\400", Perl, "lit{\\x{100}}"},
      {"\\777", Perl, "lit{\\x{1ff}}"},
      {"\\7777", Perl, "lit{\\x{1ff}7}"},
      {"\\129", Perl, "lit{\\x{a}9}"},
      // Hex.
      {"\\x41", Perl, "lit{A}"},
      {"\\x4a\\x4A", Perl, "lit{JJ}"},
      {"\\x{41}", Perl, "lit{A}"},
      {"\\x{0041}", Perl, "lit{A}"},
      {"\\x{000000000041}", Perl, "lit{A}"},
      {"\\x{10FFFF}", Perl, "lit{\\x{10ffff}}"},
      {"\\x{10ffff}", Perl, "lit{\\x{10ffff}}"},
      {"\\x{D800}", Perl, "lit{\\x{d800}}"},
      {"\\x411", Perl, "lit{A1}"},
      // Backslash before ASCII that is neither letter nor digit.
      {"\\.", Perl, "lit{.}"},
      {"\\\\", Perl, "lit{\\x{5c}}"},
      {"\\-", Perl, "lit{-}"},
      {"\\ ", Perl, "lit{ }"},
      {"\\_", Perl, "lit{_}"},
      {"\\}\\{\\]\\[\\)\\(", Perl, "lit{\\x{7d}\\x{7b}][)(}"},
      {"\\*\\+\\?\\|\\^\\$", Perl, "lit{*+?|^$}"},
      {"\\#\\~\\!\\\"\\'\\/\\<\\>\\@\\%\\&\\=\\,\\;\\:\\`", Perl, "lit{#~!\"'/<>@%&=,;:`}"},
      {"\\\t", Perl, "lit{\\x{9}}"},
      {std::string("\\\0", 2), Perl, "lit{\\x{0}}"},
      {"\\\x7f", Perl, "lit{\\x{7f}}"},
      // \Q...\E, and \Q to the end of the pattern.
      {"\\Q*\\E+", Perl, "plus{lit{*}}"},
      {"\\Qab", Perl, "lit{ab}"},
      {"\\Qa|b)(", Perl, "lit{a|b)(}"},
      {"\\Qa\\E\\Qb\\E", Perl, "lit{ab}"},
      {"\\Q\\E", Perl, "emp{}"},
      {"x\\Q\\Ey", Perl, "lit{xy}"},
      {"\\Qa\\", Perl, "lit{a\\x{5c}}"},
      {"\\Q\\Q\\E", Perl, "lit{\\x{5c}Q}"},
      {"\\Q[a-z]\\E", Perl, "lit{[a-z]}"},
      {"\\Qab\\E*", Perl, "cat{lit{a}star{lit{b}}}"},
      {"(?i)\\Qk\\E", Perl, "litfold{K}"},
  });
  ExpectErrors({
      {"\\8", Perl, ErrorCode::InvalidEscape, "\\8"},
      {"\\9", Perl, ErrorCode::InvalidEscape, "\\9"},
      {"\\18", Perl, ErrorCode::InvalidEscape, "\\1"},
      {"\\1", Perl, ErrorCode::InvalidEscape, "\\1"},
      {"(a)\\1", Perl, ErrorCode::InvalidEscape, "\\1"},
      {"(a)\\7", Perl, ErrorCode::InvalidEscape, "\\7"},
      {"\\x{110000}", Perl, ErrorCode::InvalidEscape, "\\x{110000}"},
      {"\\xF", Perl, ErrorCode::InvalidEscape, "\\xF"},
      {"\\xFG", Perl, ErrorCode::InvalidEscape, "\\xFG"},
      {"\\x{}", Perl, ErrorCode::InvalidEscape, "\\x{}"},
      {"\\x{41", Perl, ErrorCode::InvalidEscape, "\\x{41"},
      {"\\x{-1}", Perl, ErrorCode::InvalidEscape, "\\x{-"},
      {"\\x{ 41}", Perl, ErrorCode::InvalidEscape, "\\x{ "},
      {"\\x", Perl, ErrorCode::InvalidEscape, "\\x"},
      {"\\", Perl, ErrorCode::TrailingBackslash, ""},
      {"ab\\", Perl, ErrorCode::TrailingBackslash, ""},
      {"\\C", Perl, ErrorCode::InvalidEscape, "\\C"},
      {"\\C", PosixOnly, ErrorCode::InvalidEscape, "\\C"},
      {"\\e", Perl, ErrorCode::InvalidEscape, "\\e"},
      {"\\c", Perl, ErrorCode::InvalidEscape, "\\c"},
      {"\\cA", Perl, ErrorCode::InvalidEscape, "\\c"},
      {"\\o{1}", Perl, ErrorCode::InvalidEscape, "\\o"},
      {"\\u0041", Perl, ErrorCode::InvalidEscape, "\\u"},
      {"\\U", Perl, ErrorCode::InvalidEscape, "\\U"},
      {"\\N{DIGIT ONE}", Perl, ErrorCode::InvalidEscape, "\\N"},
      {"\\g1", Perl, ErrorCode::InvalidEscape, "\\g"},
      {"\\k<n>", Perl, ErrorCode::InvalidEscape, "\\k"},
      {"\\K", Perl, ErrorCode::InvalidEscape, "\\K"},
      {"\\G", Perl, ErrorCode::InvalidEscape, "\\G"},
      {"\\Z", Perl, ErrorCode::InvalidEscape, "\\Z"},
      {"\\R", Perl, ErrorCode::InvalidEscape, "\\R"},
      {"\\X", Perl, ErrorCode::InvalidEscape, "\\X"},
      {"\\h", Perl, ErrorCode::InvalidEscape, "\\h"},
      {"\\E", Perl, ErrorCode::InvalidEscape, "\\E"},
      {"\\\xC3\xA9", Perl, ErrorCode::InvalidEscape, "\\\xC3\xA9"},
      {"\\\xE2\x82\xAC", Perl, ErrorCode::InvalidEscape, "\\\xE2\x82\xAC"},
      {"\\Qab\\E", PosixOnly, ErrorCode::InvalidEscape, "\\Q"},
  });
}

// ---------------------------------------------------------------------------
// Classes.

TEST(SyntaxConformance, BracketClassShapes) {
  // Range ends may be written in any escaped form: [\--\/] runs from 0x2d to 0x2f, and [\101-\x43]
  // mixes octal 0x41 with hex 0x43. In [\d-z] a class cannot start a range, so the result is the
  // digits, the hyphen and z. [^\D] gives the bare digits even without ClassNL, because the
  // newline added before negating is already in \D. [:alpha:] without outer brackets is the set of
  // its own characters: the colon, a, h, l and p.
  ExpectTrees({
      {"[xyz]", Perl, "cc{0x78-0x7a}"},
      {"[a-z]", Perl, "cc{0x61-0x7a}"},
      {"[]a]", Perl, "cc{0x5d 0x61}"},
      {"[]]", Perl, "lit{]}"},
      {"[]-a]", Perl, "cc{0x5d-0x61}"},
      {"[^]a]", Perl, "cc{0x0-0x5c 0x5e-0x60 0x62-0x10ffff}"},
      {"[-a]", Perl, "cc{0x2d 0x61}"},
      {"[a-]", Perl, "cc{0x2d 0x61}"},
      {"[-]", Perl, "lit{-}"},
      {"[^-]", Perl, "cc{0x0-0x2c 0x2e-0x10ffff}"},
      {"[a-b-c]", Perl, "cc{0x2d 0x61-0x63}"},
      {"[-a-]", PosixOnly, "cc{0x2d 0x61}"},
      {"[\\d-z]", Perl, "cc{0x2d 0x30-0x39 0x7a}"},
      {"[[:alpha:]-z]", Perl, "cc{0x2d 0x41-0x5a 0x61-0x7a}"},
      {"[a-z-0]", Perl, "cc{0x2d 0x30 0x61-0x7a}"},
      {"[\\--\\/]", Perl, "cc{0x2d-0x2f}"},
      // Escapes inside brackets.
      {"[\\.]", Perl, "lit{.}"},
      {"[\\]]", Perl, "lit{]}"},
      {"[\\^]", Perl, "lit{^}"},
      {"[\\\\]", Perl, "lit{\\x{5c}}"},
      {"[\\n\\t]", Perl, "cc{0x9-0xa}"},
      {"[\\0-\\07]", Perl, "cc{0x0-0x7}"},
      {"[\\101-\\x43]", Perl, "cc{0x41-0x43}"},
      {"[\\x{10FFFF}]", Perl, "lit{\\x{10ffff}}"},
      {"[\\a\\f\\v\\r]", Perl, "cc{0x7 0xb-0xd}"},
      // '^' that does not open the class, '[' that opens no POSIX class.
      {"[a^]", Perl, "cc{0x5e 0x61}"},
      {"[[]", Perl, "lit{[}"},
      {"[[:alpha]", Perl, "cc{0x3a 0x5b 0x61 0x68 0x6c 0x70}"},
      // A POSIX class outside brackets is a plain bracket class.
      {"[:alpha:]", Perl, "cc{0x3a 0x61 0x68 0x6c 0x70}"},
      // A name of anything but ASCII letters makes no POSIX class.
      {"[[:\xC3\xA9:]]", Perl, "cat{cc{0x3a 0x5b 0xe9}lit{]}}"},
      {"[[:a1:]]", Perl, "cat{cc{0x31 0x3a 0x5b 0x61}lit{]}}"},
      // Without ClassNL newline is added before negating.
      {"[^a]", PerlNoClassNL, "cc{0x0-0x9 0xb-0x60 0x62-0x10ffff}"},
      {"[^a]", Perl, "cc{0x0-0x60 0x62-0x10ffff}"},
      {"[^\\n]", Perl, "cc{0x0-0x9 0xb-0x10ffff}"},
      {"[^\\n]", PerlNoClassNL, "cc{0x0-0x9 0xb-0x10ffff}"},
      {"[^\\x00-\\x{10FFFF}]", Perl, "no{}"},
      // Empty results and whole ranges.
      {"[^\\D]", PerlNoClassNL, "cc{0x30-0x39}"},
      {"[\\d\\D]", Perl, "cc{0x0-0x10ffff}"},
  });
}

// A class that never closes is one error, and a class that closes but has a bad member is another;
// a row must give the right one of the two. [] and [^] count as unclosed, because a ']' in first
// place is a member and nothing after it ends the class.
TEST(SyntaxConformance, BracketClassErrors) {
  // Ranges are compared by code point, so [é-a] fails although both ends are letters, and the
  // fragment keeps the spelling used: \x{43}-\x41 is quoted with its escapes, not as C-A.
  // [:ALPHA:] fails because POSIX names are matched in lower case. In [\Q]\E] the error comes at
  // \Q, before the question of which ']' would close the class arises.
  ExpectErrors({
      {"[a", Perl, ErrorCode::MissingBracket, "[a"},
      {"x[a-", Perl, ErrorCode::MissingBracket, "[a-"},
      {"[", Perl, ErrorCode::MissingBracket, "["},
      {"[^", Perl, ErrorCode::MissingBracket, "[^"},
      {"[]", Perl, ErrorCode::MissingBracket, "[]"},
      {"[^]", Perl, ErrorCode::MissingBracket, "[^]"},
      {"[[:alpha:]", Perl, ErrorCode::MissingBracket, "[[:alpha:]"},
      {"a[b\\]c", Perl, ErrorCode::MissingBracket, "[b\\]c"},
      {"[z-a]", Perl, ErrorCode::InvalidCharRange, "z-a"},
      {"x[ab-a]", Perl, ErrorCode::InvalidCharRange, "b-a"},
      {"[\\x{43}-\\x41]", Perl, ErrorCode::InvalidCharRange, "\\x{43}-\\x41"},
      {"[\xC3\xA9-a]", Perl, ErrorCode::InvalidCharRange, "\xC3\xA9-a"},
      {"[a-\\d]", Perl, ErrorCode::InvalidCharRange, "a-\\d"},
      {"[a-[:digit:]]", Perl, ErrorCode::InvalidCharRange, "a-["},
      {"[[:foo:]]", Perl, ErrorCode::InvalidCharRange, "[:foo:]"},
      {"[[:ALPHA:]]", Perl, ErrorCode::InvalidCharRange, "[:ALPHA:]"},
      {"[[:^foo:]]", Perl, ErrorCode::InvalidCharRange, "[:^foo:]"},
      {"[[::]]", Perl, ErrorCode::InvalidCharRange, "[::]"},
      {"[a-b-c]", PosixOnly, ErrorCode::InvalidCharRange, "-c"},
      // Assertions and \Q are not allowed inside brackets.
      {"[\\b]", Perl, ErrorCode::InvalidEscape, "\\b"},
      {"[\\B]", Perl, ErrorCode::InvalidEscape, "\\B"},
      {"[\\A]", Perl, ErrorCode::InvalidEscape, "\\A"},
      {"[\\z]", Perl, ErrorCode::InvalidEscape, "\\z"},
      {"[\\Q]\\E]", Perl, ErrorCode::InvalidEscape, "\\Q"},
      {"[\\8]", Perl, ErrorCode::InvalidEscape, "\\8"},
      {"[\\C]", Perl, ErrorCode::InvalidEscape, "\\C"},
      {"[\\x{110000}]", Perl, ErrorCode::InvalidEscape, "\\x{110000}"},
      {"[a\\", Perl, ErrorCode::TrailingBackslash, ""},
  });
}

TEST(SyntaxConformance, PosixClasses) {
  // [:punct:] is checked at both ends of its four ASCII stretches: 0x21 to 0x2F, 0x3A to 0x40,
  // 0x5B to 0x60 and 0x7B to 0x7E. Digits and letters fill the gaps between them and must be
  // refused. '_' is in it and also in [:word:], but not in [:alnum:].
  ExpectMembers({
      {"[[:alnum:]]",
       Perl,
       {'0', '9', 'A', 'Z', 'a', 'z'},
       {'/', ':', '@', '[', '`', '{', '_', 0xE9}},
      {"[[:alpha:]]", Perl, {'A', 'Z', 'a', 'z'}, {'0', '@', '[', '`', '{', 0xE9}},
      {"[[:ascii:]]", Perl, {0x00, 'a', 0x7F}, {0x80, 0xE9}},
      {"[[:blank:]]", Perl, {'\t', ' '}, {'\n', 0x0B, 0xA0, 0x3000}},
      {"[[:cntrl:]]", Perl, {0x00, 0x1F, 0x7F}, {' ', 0x80, 0x9F}},
      {"[[:digit:]]", Perl, {'0', '9'}, {'/', ':', 0x660}},
      {"[[:graph:]]", Perl, {0x21, 0x7E}, {' ', 0x7F, 0xA1}},
      {"[[:lower:]]", Perl, {'a', 'z'}, {'A', '`', '{', 0xE9}},
      {"[[:print:]]", Perl, {0x20, 0x7E}, {0x1F, 0x7F, 0xA0}},
      {"[[:punct:]]",
       Perl,
       {0x21, 0x2F, 0x3A, 0x40, 0x5B, 0x60, 0x7B, 0x7E, '_'},
       {' ', '0', '9', 'A', 'Z', 'a', 'z', 0x7F, 0xA1}},
      {"[[:space:]]", Perl, {'\t', '\n', 0x0B, 0x0C, '\r', ' '}, {0x08, 0x0E, 0x85, 0xA0}},
      {"[[:upper:]]", Perl, {'A', 'Z'}, {'a', '@', '[', 0xC9}},
      {"[[:word:]]", Perl, {'0', '9', 'A', 'Z', 'a', 'z', '_'}, {'-', '`', 0xE9}},
      {"[[:xdigit:]]", Perl, {'0', '9', 'A', 'F', 'a', 'f'}, {'G', 'g', '/', '@'}},
      // Negated POSIX classes; a bracket negation of them; newline is not
      // taken out of a negated POSIX class when ClassNL is off.
      {"[[:^digit:]]", Perl, {'a', '/', ':', '\n', 0x660}, {'0', '9'}},
      {"[[:^digit:]]", PerlNoClassNL, {'\n'}, {'5'}},
      {"[^[:^digit:]]", Perl, {'0', '9'}, {'a', '\n'}},
      {"[[:^alpha:][:digit:]]", Perl, {'1', '-'}, {'a', 'Z'}},
      {"[x[:digit:]]", Perl, {'x', '1'}, {'y'}},
  });
}

TEST(SyntaxConformance, PerlClasses) {
  // Each capital class is tried with characters that its small partner refuses, so the two have to
  // stay complements: 0x0B is refused by \s and accepted by \S. The fullwidth digit 0xFF10 is a
  // digit to Unicode but not to \d.
  ExpectMembers({
      {"\\d", Perl, {'0', '9'}, {'/', ':', 0x660, 0xFF10}},
      {"\\s", Perl, {'\t', '\n', 0x0C, '\r', ' '}, {0x0B, 0x85, 0xA0, 0x2028, 0x3000}},
      {"\\w", Perl, {'0', '9', 'A', 'Z', 'a', 'z', '_'}, {'-', '`', 0xE9, 0x3B1}},
      {"\\D", Perl, {'a', '\n', 0x660}, {'0', '9'}},
      {"\\S", Perl, {0x0B, 'a', 0xA0}, {' ', '\t', '\n', 0x0C, '\r'}},
      {"\\W", Perl, {'-', 0xE9, '\n'}, {'_', 'a', '0'}},
      // Without ClassNL the Perl classes keep newline.
      {"\\D", PerlNoClassNL, {'\n'}, {'0'}},
      {"\\S", PerlNoClassNL, {0x0B}, {'\n'}},
      // Inside brackets.
      {"[\\d\\s]", Perl, {'5', ' '}, {'a', 0x0B}},
      {"[^\\d]", Perl, {'a', '\n'}, {'5'}},
      {"[^\\d]", PerlNoClassNL, {'a'}, {'5', '\n'}},
      {"[\\W\\d]", Perl, {'-', '5'}, {'a', '_'}},
  });
}

TEST(SyntaxConformance, UnicodeClasses) {
  // A one-letter category must hold a sample from its parts: \pN accepts '0' (Nd), 0x2160 (Nl) and
  // 0xB2 (No), and the rows for the two-letter names check that the parts do not overlap at these
  // characters. \p{^L} and \PL keep newline when ClassNL is off, even inside brackets, whereas
  // [^\pL] drops it.
  ExpectMembers({
      {"\\pN", Perl, {'0', 0x660, 0x2160, 0xB2}, {'a', ' '}},
      {"\\p{N}", Perl, {'7'}, {'x'}},
      {"\\PN", Perl, {'a', '\n'}, {'0', 0xB2}},
      {"\\p{Greek}", Perl, {0x3B1, 0x391, 0x1F00, 0x2126}, {'a', 0x400, 0xB5}},
      {"\\p{^Greek}", Perl, {'a', 0x400}, {0x3B1}},
      {"\\P{Greek}", Perl, {'a', 0x400, '\n'}, {0x3B1}},
      {"\\P{^Greek}", Perl, {0x3B1, 0x391}, {'a', 0x400}},
      {"[\\p{^Greek}]", Perl, {'a'}, {0x3B1}},
      {"[^\\P{Greek}]", Perl, {0x3B1}, {'a'}},
      {"[\\pN\\p{Greek}]", Perl, {'1', 0x3B1}, {'a'}},
      // Only a bracket negation loses newline when ClassNL is off.
      {"\\PL", PerlNoClassNL, {'\n', '1'}, {'a'}},
      {"\\p{^L}", PerlNoClassNL, {'\n'}, {'a'}},
      {"[\\PL]", PerlNoClassNL, {'\n'}, {'a'}},
      {"[^\\pL]", PerlNoClassNL, {'1'}, {'\n', 'a'}},
      {"\\p{Any}", Perl, {0, '\n', 0xD800, 0x10FFFF}, {}},
      {"\\P{Any}", Perl, {}, {0, 'a'}},
      {"[\\p{Any}]", Perl, {0, 0x10FFFF}, {}},
      // One-letter categories are unions of the two-letter ones; unassigned
      // code points are in no category, not even C.
      {"\\pC",
       Perl,
       {0x00, 0x7F, 0xAD, 0xD800, 0xDFFF, 0xE000, 0xF0000, 0x10FFFD},
       {'a', 0x378, 0x10FFFF, 0xFFFF}},
      {"\\p{Cc}", Perl, {0x00, 0x1F, 0x7F, 0x9F}, {' ', 0xAD}},
      {"\\p{Cf}", Perl, {0xAD, 0x200B, 0xFEFF}, {0x00}},
      {"\\p{Co}", Perl, {0xE000, 0xF8FF, 0xF0000, 0x10FFFD}, {0xD800}},
      {"\\p{Cs}", Perl, {0xD800, 0xDFFF}, {0xE000}},
      {"\\pL", Perl, {'a', 'Z', 0xAA, 0x1C5, 0x2B0, 0x5D0, 0x4E00}, {'1', '_', 0x300, 0x345}},
      {"\\p{Ll}", Perl, {'a', 0xDF, 0x3C3}, {'A', 0x1C5}},
      {"\\p{Lm}", Perl, {0x2B0}, {'a'}},
      {"\\p{Lo}", Perl, {0x5D0, 0x4E00, 0xAA}, {'a'}},
      {"\\p{Lt}", Perl, {0x1C5, 0x1C8}, {0x1C4, 0x1C6}},
      {"\\p{Lu}", Perl, {'A', 0x3A3, 0x1C4}, {'a', 0x1C5}},
      {"\\pM", Perl, {0x300, 0x903, 0x20DD}, {'a'}},
      {"\\p{Mc}", Perl, {0x903}, {0x300}},
      {"\\p{Me}", Perl, {0x20DD}, {0x300}},
      {"\\p{Mn}", Perl, {0x300, 0x345}, {0x903}},
      {"\\p{Nd}", Perl, {'0', 0x660, 0xFF10}, {0xB2, 0x2160}},
      {"\\p{Nl}", Perl, {0x2160, 0x3007}, {'1'}},
      {"\\p{No}", Perl, {0xB2, 0xBD}, {'2'}},
      {"\\pP", Perl, {'!', '-', '(', ')', '_', 0xAB, 0xBB}, {'+', '$', 'a'}},
      {"\\p{Pc}", Perl, {'_', 0x203F}, {'-'}},
      {"\\p{Pd}", Perl, {'-', 0x2014}, {'_'}},
      {"\\p{Pe}", Perl, {')', ']', '}'}, {'('}},
      {"\\p{Pf}", Perl, {0xBB, 0x2019}, {0xAB}},
      {"\\p{Pi}", Perl, {0xAB, 0x2018}, {0xBB}},
      {"\\p{Po}", Perl, {'!', '.', '@'}, {'('}},
      {"\\p{Ps}", Perl, {'(', '[', '{'}, {')'}},
      {"\\pS", Perl, {'$', '+', '^', 0xA6}, {'!'}},
      {"\\p{Sc}", Perl, {'$', 0x20AC}, {'+'}},
      {"\\p{Sk}", Perl, {'^', '`'}, {'$'}},
      {"\\p{Sm}", Perl, {'+', '<', '~'}, {'$'}},
      {"\\p{So}", Perl, {0xA6, 0xA9, 0x1F6DC}, {'+'}},
      {"\\pZ", Perl, {' ', 0xA0, 0x2028, 0x2029, 0x3000}, {'\t', '\n'}},
      {"\\p{Zl}", Perl, {0x2028}, {0x2029}},
      {"\\p{Zp}", Perl, {0x2029}, {0x2028}},
      {"\\p{Zs}", Perl, {' ', 0xA0, 0x3000}, {'\t', 0x2028}},
      // Scripts by their long names, from the Unicode 15.0 tables: Kawi and
      // CJK extension H are new in 15.0, extension I only came in 15.1.
      {"\\p{Latin}", Perl, {'a', 'Z', 0xE9, 0x212A}, {'1', 0x3B1}},
      {"\\p{Cyrillic}", Perl, {0x410, 0x44F, 0x1E030}, {'a'}},
      {"\\p{Han}", Perl, {0x4E00, 0x31350}, {'a', 0x2EBF0}},
      {"\\p{Common}", Perl, {'1', ' ', '!', 0xD7}, {'a', 0x300}},
      {"\\p{Inherited}", Perl, {0x300, 0x345}, {'a', '1'}},
      {"\\p{Old_Italic}", Perl, {0x10300}, {'a'}},
      {"\\p{Kawi}", Perl, {0x11F00}, {'a'}},
  });
}

// An unknown class name is reported as an invalid character range and not as an invalid escape.
// Long category names such as Letter, script codes such as Grek and the category Cn are all
// unknown here.
TEST(SyntaxConformance, ClassNameErrors) {
  // Just one '^' is allowed before a name, so \p{^^L} is looked up with a stray '^' and fails, and
  // \p{^} has no name left. In [\p{Greek] the search for '}' passes over the ']', so the fragment
  // runs to the end of the pattern and the class is never reported as unclosed.
  ExpectErrors({
      {"\\p{Cn}", Perl, ErrorCode::InvalidCharRange, "\\p{Cn}"},
      {"\\PAny", Perl, ErrorCode::InvalidCharRange, "\\PA"},
      {"\\p{Grek}", Perl, ErrorCode::InvalidCharRange, "\\p{Grek}"},
      {"\\p{Letter}", Perl, ErrorCode::InvalidCharRange, "\\p{Letter}"},
      {"\\p{LC}", Perl, ErrorCode::InvalidCharRange, "\\p{LC}"},
      {"\\p{L&}", Perl, ErrorCode::InvalidCharRange, "\\p{L&}"},
      {"\\p{latin}", Perl, ErrorCode::InvalidCharRange, "\\p{latin}"},
      {"\\p{lu}", Perl, ErrorCode::InvalidCharRange, "\\p{lu}"},
      {"\\p{ Latin}", Perl, ErrorCode::InvalidCharRange, "\\p{ Latin}"},
      {"\\p{Old Italic}", Perl, ErrorCode::InvalidCharRange, "\\p{Old Italic}"},
      {"\\p{^}", Perl, ErrorCode::InvalidCharRange, "\\p{^}"},
      {"\\p{^^L}", Perl, ErrorCode::InvalidCharRange, "\\p{^^L}"},
      {"\\p{", Perl, ErrorCode::InvalidCharRange, "\\p{"},
      {"\\p{Greek", Perl, ErrorCode::InvalidCharRange, "\\p{Greek"},
      {"x\\P", Perl, ErrorCode::InvalidCharRange, "\\P"},
      {"[\\p{Greek]", Perl, ErrorCode::InvalidCharRange, "\\p{Greek]"},
      {"[\\p{Foo}]", Perl, ErrorCode::InvalidCharRange, "\\p{Foo}"},
  });
}

// ---------------------------------------------------------------------------
// Composites and repetition.

TEST(SyntaxConformance, CompositesAndRepetition) {
  // rep{min,max} shows a counted repetition, with -1 for no upper bound, and a leading n marks the
  // non-greedy forms. (?U) swaps the two, so x* becomes nstar and x*? becomes star. An operator
  // binds to the last character alone: xy* is x followed by a starred y. Counts stay in the tree
  // unexpanded, even x{0}. A brace is a count just when digits follow at once in the form {n},
  // {n,} or {n,m}; a{,3} lacks the minimum and a{1,2,3} has a third number, so both are literal
  // text.
  ExpectTrees({
      {"xy", Perl, "lit{xy}"},
      {"x|y", Perl, "alt{lit{x}lit{y}}"},
      {"a|", Perl, "alt{lit{a}emp{}}"},
      {"|a", Perl, "alt{emp{}lit{a}}"},
      {"|", Perl, "alt{emp{}emp{}}"},
      {"x*", Perl, "star{lit{x}}"},
      {"x+", Perl, "plus{lit{x}}"},
      {"x?", Perl, "que{lit{x}}"},
      {"xy*", Perl, "cat{lit{x}star{lit{y}}}"},
      {"x{3}", Perl, "rep{3,3 lit{x}}"},
      {"x{3,}", Perl, "rep{3,-1 lit{x}}"},
      {"x{3,5}", Perl, "rep{3,5 lit{x}}"},
      {"x{0}", Perl, "rep{0,0 lit{x}}"},
      {"x{0,0}", Perl, "rep{0,0 lit{x}}"},
      {"x{0,}", Perl, "rep{0,-1 lit{x}}"},
      {"x{1000,1000}", Perl, "rep{1000,1000 lit{x}}"},
      {"x{0,1000}", Perl, "rep{0,1000 lit{x}}"},
      {"x{007}", Perl, "rep{7,7 lit{x}}"},
      // Non-greedy forms, and (?U) swapping them.
      {"x*?", Perl, "nstar{lit{x}}"},
      {"x+?", Perl, "nplus{lit{x}}"},
      {"x??", Perl, "nque{lit{x}}"},
      {"x{2,3}?", Perl, "nrep{2,3 lit{x}}"},
      {"x{2}?", Perl, "nrep{2,2 lit{x}}"},
      {"(?U)x*", Perl, "nstar{lit{x}}"},
      {"(?U)x*?", Perl, "star{lit{x}}"},
      {"(?U)x{2,}?", Perl, "rep{2,-1 lit{x}}"},
      {"(?U:x+)x+", Perl, "cat{nplus{lit{x}}plus{lit{x}}}"},
      // A brace that opens no well-formed count is a literal.
      {"{", Perl, "lit{\\x{7b}}"},
      {"{}", Perl, "lit{\\x{7b}\\x{7d}}"},
      {"a{", Perl, "lit{a\\x{7b}}"},
      {"a{}", Perl, "lit{a\\x{7b}\\x{7d}}"},
      {"a{,3}", Perl, "lit{a\\x{7b},3\\x{7d}}"},
      {"a{x}", Perl, "lit{a\\x{7b}x\\x{7d}}"},
      {"a{1", Perl, "lit{a\\x{7b}1}"},
      {"a{1,", Perl, "lit{a\\x{7b}1,}"},
      {"a{1,2", Perl, "lit{a\\x{7b}1,2}"},
      {"a{-1}", Perl, "lit{a\\x{7b}-1\\x{7d}}"},
      {"a{ 1}", Perl, "lit{a\\x{7b} 1\\x{7d}}"},
      {"a{1 }", Perl, "lit{a\\x{7b}1 \\x{7d}}"},
      {"a{1,2,3}", Perl, "lit{a\\x{7b}1,2,3\\x{7d}}"},
      {"x{2}{", Perl, "cat{rep{2,2 lit{x}}lit{\\x{7b}}}"},
      {"x*{,2}", Perl, "cat{star{lit{x}}lit{\\x{7b},2\\x{7d}}}"},
      // Empty-width assertions may be repeated.
      {"^*", Perl, "star{bot{}}"},
      {"\\b+", Perl, "plus{wb{}}"},
      {"$?", Perl, "que{eot{$}}"},
      {"\\B{2}", Perl, "rep{2,2 nwb{}}"},
      {"\\A{0,}", Perl, "rep{0,-1 bot{}}"},
      {"(?m)^*$*", Perl, "cat{star{bol{}}star{eol{}}}"},
      // Without Perl extensions operators may stack.
      {"a+?", PosixOnly, "que{plus{lit{a}}}"},
  });
  // Counts of nested repetitions multiply, and a product above 1000 is refused: (a{100}){11} is
  // 1100, (a{2,5}){201} takes the larger bound for 1005, and (a{2,}){501} takes the minimum for
  // 1002. The fragment is the outer count that went over. A group that sets flags cuts an operator
  // off from what stands before it, so a(?i){2} has nothing to repeat. With Perl flags a second
  // operator on the same item fails, and the fragment includes the '?' of a non-greedy first one,
  // as in *?+.
  ExpectErrors({
      // Nothing to repeat.
      {"*", Perl, ErrorCode::MissingRepeatArgument, "*"},
      {"+", Perl, ErrorCode::MissingRepeatArgument, "+"},
      {"?", Perl, ErrorCode::MissingRepeatArgument, "?"},
      {"*?", Perl, ErrorCode::MissingRepeatArgument, "*?"},
      {"{2}", Perl, ErrorCode::MissingRepeatArgument, "{2}"},
      {"{2,}?", Perl, ErrorCode::MissingRepeatArgument, "{2,}?"},
      {"(*)", Perl, ErrorCode::MissingRepeatArgument, "*"},
      {"({2})", Perl, ErrorCode::MissingRepeatArgument, "{2}"},
      {"(?:+)", Perl, ErrorCode::MissingRepeatArgument, "+"},
      {"(?i:*)", Perl, ErrorCode::MissingRepeatArgument, "*"},
      {"a|*", Perl, ErrorCode::MissingRepeatArgument, "*"},
      {"a|{2}", Perl, ErrorCode::MissingRepeatArgument, "{2}"},
      {"(?i)*", Perl, ErrorCode::MissingRepeatArgument, "*"},
      {"a(?i){2}", Perl, ErrorCode::MissingRepeatArgument, "{2}"},
      {"a(?i)(?s)?", Perl, ErrorCode::MissingRepeatArgument, "?"},
      {"\\Q\\E*", Perl, ErrorCode::MissingRepeatArgument, "*"},
      {"*", PosixOnly, ErrorCode::MissingRepeatArgument, "*"},
      // Stacked operators under PerlX; the fragment holds both.
      {"a**", Perl, ErrorCode::InvalidRepeatOp, "**"},
      {"a+*", Perl, ErrorCode::InvalidRepeatOp, "+*"},
      {"a*?+", Perl, ErrorCode::InvalidRepeatOp, "*?+"},
      {"a*??", Perl, ErrorCode::InvalidRepeatOp, "*??"},
      {"a{2}*", Perl, ErrorCode::InvalidRepeatOp, "{2}*"},
      {"a{2}{3}", Perl, ErrorCode::InvalidRepeatOp, "{2}{3}"},
      {"a{2}?{3}?", Perl, ErrorCode::InvalidRepeatOp, "{2}?{3}?"},
      {"a?{0,}", Perl, ErrorCode::InvalidRepeatOp, "?{0,}"},
      {"(a)+?*", Perl, ErrorCode::InvalidRepeatOp, "+?*"},
      {"^**", Perl, ErrorCode::InvalidRepeatOp, "**"},
      // Counts.
      {"a{1001}", Perl, ErrorCode::InvalidRepeatSize, "{1001}"},
      {"a{1001,}", Perl, ErrorCode::InvalidRepeatSize, "{1001,}"},
      {"a{0,1001}", Perl, ErrorCode::InvalidRepeatSize, "{0,1001}"},
      {"a{2,1}", Perl, ErrorCode::InvalidRepeatSize, "{2,1}"},
      {"a{1000,999}", Perl, ErrorCode::InvalidRepeatSize, "{1000,999}"},
      {"a{1001}", PosixOnly, ErrorCode::InvalidRepeatSize, "{1001}"},
      {"(a{100}){11}", Perl, ErrorCode::InvalidRepeatSize, "{11}"},
      {"(a{2,}){501}", Perl, ErrorCode::InvalidRepeatSize, "{501}"},
      {"(a{2,5}){201}", Perl, ErrorCode::InvalidRepeatSize, "{201}"},
      {"(a{100}|b){11}", Perl, ErrorCode::InvalidRepeatSize, "{11}"},
      {"(?:(?:a{10}){10}){11}", Perl, ErrorCode::InvalidRepeatSize, "{11}"},
      {"((a{2}){2}){251}", Perl, ErrorCode::InvalidRepeatSize, "{251}"},
  });
  // The partners of the failing counts, each with a product of exactly 1000 at the most: 10*100,
  // 2*500, 5*200 and 2*2*250. Repetitions side by side are not multiplied with each other, so
  // (?:a{100}b{100}){10} is 1000 for each letter and passes, as do two separate counts of 1000.
  ExpectCompiles({
      {"a{1000}", Perl},
      {"a{0,1000}", Perl},
      {"a{1000,}", Perl},
      {"(a{10}){100}", Perl},
      {"(a{2,}){500}", Perl},
      {"(a{2,5}){200}", Perl},
      {"(?:a{100}b{100}){10}", Perl},
      {"((a{2}){2}){250}", Perl},
      {"(a{1000})(b{1000})", Perl},
      {"a**", PosixOnly},
  });
}

// ---------------------------------------------------------------------------
// Groups and flags.

TEST(SyntaxConformance, GroupsAndFlags) {
  // cap shows a group's number and, after a comma, its name. Numbers follow the order of the
  // opening parentheses, so in ((a)(b)) the outer group is 1, and (?:...) takes none. Two groups
  // may share a name. A flag change ends with its group: in (a(?i)b)c only b is folded, and in
  // (?i-s:.a). the first '.' refuses newline while the second, outside, follows DotNL again. A
  // flag group alone leaves an empty tree, emp{}.
  ExpectTrees({
      {"(a)(b)", Perl, "cat{cap{1:lit{a}}cap{2:lit{b}}}"},
      {"((a)(b))", Perl, "cap{1:cat{cap{2:lit{a}}cap{3:lit{b}}}}"},
      {"(a(b(c)))", Perl, "cap{1:cat{lit{a}cap{2:cat{lit{b}cap{3:lit{c}}}}}}"},
      {"(?P<n>a)(?P<n>b)", Perl, "cat{cap{1,n:lit{a}}cap{2,n:lit{b}}}"},
      {"(?P<_1>a)", Perl, "cap{1,_1:lit{a}}"},
      {"(?P<1>a)", Perl, "cap{1,1:lit{a}}"},
      {"(?P<Zz_9>a)", Perl, "cap{1,Zz_9:lit{a}}"},
      {"(?:ab)", Perl, "lit{ab}"},
      {"(?:a)(b)", Perl, "cat{lit{a}cap{1:lit{b}}}"},
      // (?flags) lasts to the end of the enclosing group; (?flags:re) only re.
      {"(?i)a", Perl, "litfold{A}"},
      {"(a(?i)b)c", Perl, "cat{cap{1:cat{lit{a}litfold{B}}}lit{c}}"},
      {"(?i:a)b", Perl, "cat{litfold{A}lit{b}}"},
      {"(?i)a(?-i:b)c", Perl, "cat{litfold{A}lit{b}litfold{C}}"},
      {"(?m)^", Perl, "bol{}"},
      {"(?-m)^", PerlMultiLine, "bot{}"},
      {"(?-s).", Perl | DotNL, "dnl{}"},
      {"(?is).a", Perl, "cat{dot{}litfold{A}}"},
      {"(?i-s:.a).", Perl | DotNL, "cat{dnl{}litfold{A}dot{}}"},
      {"(?U)a+", Perl, "nplus{lit{a}}"},
      {"(?imsU)a*", Perl, "nstar{litfold{A}}"},
      {"(?i)(?-i)a", Perl, "lit{a}"},
      {"(?-i)a", Perl | FoldCase, "lit{a}"},
      {"(?)", Perl, "emp{}"},
      {"(?)a", Perl, "lit{a}"},
      {"(?:)", Perl, "emp{}"},
      {"(?i:)", Perl, "emp{}"},
  });
  struct NamesRow {
    std::string pattern;
    // One entry per group, indexed by group number. Entry 0 stands for the whole match and is
    // empty, and an unnamed group has an empty string as well.
    std::vector<std::string> names;
  };
  // In (a)(?P<x>(b)(?P<y>c)) the groups open in the order a, x, b, y, so the names are empty for 0
  // and 1, then x, empty and y. The third pattern shows that neither (?:...) nor (?i) takes up an
  // entry.
  const std::vector<NamesRow> names = {
      {"(?P<n>a)(?P<n>b)", {"", "n", "n"}},
      {"(a)(?P<x>(b)(?P<y>c))", {"", "", "x", "", "y"}},
      {"(?:(?P<a>x))(?i)(?P<b>y)", {"", "a", "b"}},
  };
  for (const NamesRow& row : names) {
    auto re = FullCompile(row.pattern, Perl, false);
    ASSERT_TRUE(re.has_value()) << row.pattern << ": " << re.error().Text();
    EXPECT_EQ((*re)->SubexpNames(), row.names) << row.pattern;
    // The names include the entry for the whole match, which NumSubexp does not count: five names
    // mean four groups.
    EXPECT_EQ((*re)->NumSubexp(), static_cast<int>(row.names.size()) - 1) << row.pattern;
  }
}

// Constructs that other dialects support, such as lookaround, backreferences by name, atomic
// groups, comments and recursion, must give an error and not be read as something else.
TEST(SyntaxConformance, GroupAndFlagErrors) {
  // A bad flag group is quoted up to the first character that cannot stand there: (?is-mx) is
  // quoted as far as x, and (?i-) through the ')' because a minus needs a flag after it. A group
  // name is read up to the next '>', even across a ')', so (?P<a)b>c) reports (?P<a)b>; without a
  // '>' the fragment runs to the end. Parenthesis errors quote the whole pattern. Under PosixOnly
  // the '?' in (?i) is an operator right after '(', with nothing to repeat.
  ExpectErrors({
      // Unsupported (? constructs: from "(?" to the character at fault.
      {"(?=a)", Perl, ErrorCode::InvalidPerlOp, "(?="},
      {"(?!a)", Perl, ErrorCode::InvalidPerlOp, "(?!"},
      {"(?<=a)", Perl, ErrorCode::InvalidPerlOp, "(?<"},
      {"(?<!a)", Perl, ErrorCode::InvalidPerlOp, "(?<"},
      {"(?<name>a)", Perl, ErrorCode::InvalidPerlOp, "(?<"},
      {"(?P=name)", Perl, ErrorCode::InvalidPerlOp, "(?P="},
      {"(?P>name)", Perl, ErrorCode::InvalidPerlOp, "(?P>"},
      {"(?#c)", Perl, ErrorCode::InvalidPerlOp, "(?#"},
      {"(?>a)", Perl, ErrorCode::InvalidPerlOp, "(?>"},
      {"(?|a|b)", Perl, ErrorCode::InvalidPerlOp, "(?|"},
      {"(?'n'a)", Perl, ErrorCode::InvalidPerlOp, "(?'"},
      {"(?R)", Perl, ErrorCode::InvalidPerlOp, "(?R"},
      {"(?1)", Perl, ErrorCode::InvalidPerlOp, "(?1"},
      {"(?&n)", Perl, ErrorCode::InvalidPerlOp, "(?&"},
      {"(?(1)a|b)", Perl, ErrorCode::InvalidPerlOp, "(?("},
      {"(?^i)", Perl, ErrorCode::InvalidPerlOp, "(?^"},
      {"(?+1)", Perl, ErrorCode::InvalidPerlOp, "(?+"},
      // Flags.
      {"(?z)", Perl, ErrorCode::InvalidPerlOp, "(?z"},
      {"(?x)", Perl, ErrorCode::InvalidPerlOp, "(?x"},
      {"(?n)", Perl, ErrorCode::InvalidPerlOp, "(?n"},
      {"(?I)", Perl, ErrorCode::InvalidPerlOp, "(?I"},
      {"(?u)", Perl, ErrorCode::InvalidPerlOp, "(?u"},
      {"(?is-mx)", Perl, ErrorCode::InvalidPerlOp, "(?is-mx"},
      {"(?i-)", Perl, ErrorCode::InvalidPerlOp, "(?i-)"},
      {"(?-)", Perl, ErrorCode::InvalidPerlOp, "(?-)"},
      {"(?i-:a)", Perl, ErrorCode::InvalidPerlOp, "(?i-:"},
      {"(?i--s)", Perl, ErrorCode::InvalidPerlOp, "(?i--"},
      {"(?i-s-m)", Perl, ErrorCode::InvalidPerlOp, "(?i-s-"},
      {"(?", Perl, ErrorCode::InvalidPerlOp, "(?"},
      {"(?i", Perl, ErrorCode::InvalidPerlOp, "(?i"},
      {"x(?i-", Perl, ErrorCode::InvalidPerlOp, "(?i-"},
      // Group names.
      {"(?P<>a)", Perl, ErrorCode::InvalidNamedCapture, "(?P<>"},
      {"(?P<a-b>x)", Perl, ErrorCode::InvalidNamedCapture, "(?P<a-b>"},
      {"(?P<a b>x)", Perl, ErrorCode::InvalidNamedCapture, "(?P<a b>"},
      {"(?P<name", Perl, ErrorCode::InvalidNamedCapture, "(?P<name"},
      {"(?P<name)", Perl, ErrorCode::InvalidNamedCapture, "(?P<name)"},
      {"(?P<a)b>c)", Perl, ErrorCode::InvalidNamedCapture, "(?P<a)b>"},
      {"(?P<\xC3\xA9>x)", Perl, ErrorCode::InvalidNamedCapture, "(?P<\xC3\xA9>"},
      // Parentheses: the whole pattern.
      {")", Perl, ErrorCode::UnexpectedParen, ")"},
      {"a)", Perl, ErrorCode::UnexpectedParen, "a)"},
      {"(a))", Perl, ErrorCode::UnexpectedParen, "(a))"},
      {"())b", Perl, ErrorCode::UnexpectedParen, "())b"},
      {"(a", Perl, ErrorCode::MissingParen, "(a"},
      {"((a)", Perl, ErrorCode::MissingParen, "((a)"},
      {"(?:a", Perl, ErrorCode::MissingParen, "(?:a"},
      {"(?P<n>a", Perl, ErrorCode::MissingParen, "(?P<n>a"},
      {"(?i:a|b", Perl, ErrorCode::MissingParen, "(?i:a|b"},
      {"(", Perl, ErrorCode::MissingParen, "("},
      // Without Perl extensions "(?" is a group with a stray '?'.
      {"(?i)", PosixOnly, ErrorCode::MissingRepeatArgument, "?"},
  });
}

// The error value's text, exactly as the tool shows it.
TEST(SyntaxConformance, ErrorText) {
  // Each text is a fixed lead, the message for the code, and the fragment between backquotes. The
  // quotes remain when the fragment is empty, as for the trailing backslash, and the fragment is
  // put in byte for byte, so an invalid 0xFF appears as it is.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"(a", "error parsing regexp: missing closing ): `(a`"},
      {"a)", "error parsing regexp: unexpected ): `a)`"},
      {"[a", "error parsing regexp: missing closing ]: `[a`"},
      {"[z-a]", "error parsing regexp: invalid character class range: `z-a`"},
      {"*", "error parsing regexp: missing argument to repetition operator: `*`"},
      {"a**", "error parsing regexp: invalid nested repetition operator: `**`"},
      {"a{1001}", "error parsing regexp: invalid repeat count: `{1001}`"},
      {"\\8", "error parsing regexp: invalid escape sequence: `\\8`"},
      {"a\\", "error parsing regexp: trailing backslash at end of expression: ``"},
      {"(?P<>a)", "error parsing regexp: invalid named capture: `(?P<>`"},
      {"(?<n>a)", "error parsing regexp: invalid or unsupported Perl syntax: `(?<`"},
      {"\xFF", "error parsing regexp: invalid UTF-8: `\xFF`"},
  };
  for (const auto& [pattern, text] : rows) {
    auto re = FullCompile(pattern, Perl, false);
    // Fatal, because the next line calls error(), which may not be read when the pattern has
    // compiled.
    ASSERT_FALSE(re.has_value()) << pattern;
    EXPECT_EQ(re.error().Text(), text);
  }
}

// ---------------------------------------------------------------------------
// Assertions: what each one compiles to, read as the start condition.

TEST(SyntaxConformance, Assertions) {
  // Pairs a pattern and its flags with the assertions that must hold where a match begins.
  struct Row {
    std::string pattern;
    std::uint16_t flags;
    // A set of bits, so that several assertions in a row can be combined with |. 0 means that the
    // program starts with no assertion.
    EmptyOp cond;
  };
  // ^ and $ change their meaning with the multi-line flag, given from outside or by (?m), while \A
  // and \z keep theirs. Assertions in sequence add up: ^$ asks for both ends of the text at once,
  // and in (^)(?:\B) the group around the first does not stop the collecting. ^|a and ^*a give 0,
  // since a match there can also begin without the assertion.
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
    // The condition is read from the compiled record and not from the tree, so this covers the
    // parser, the compiler and the derivation of the start condition together.
    EXPECT_EQ(regexp::detail::RecordOf(*(*re)).cond, row.cond)
        << "/" << row.pattern << "/ flags " << row.flags;
  }
  // These four belong to the Perl extensions. Under PosixOnly they are unknown escapes, with the
  // backslash and letter as the fragment.
  ExpectErrors({
      {"\\A", PosixOnly, ErrorCode::InvalidEscape, "\\A"},
      {"\\z", PosixOnly, ErrorCode::InvalidEscape, "\\z"},
      {"\\b", PosixOnly, ErrorCode::InvalidEscape, "\\b"},
      {"\\B", PosixOnly, ErrorCode::InvalidEscape, "\\B"},
  });
}

// ---------------------------------------------------------------------------
// Case folding: literals and every kind of class, closed under the orbits.

TEST(SyntaxConformance, CaseFolding) {
  // The constants below complete orbits of three: k, K and the Kelvin sign; s, S and the long s;
  // the micro sign with both Greek mu; and the three sigmas. A fold that just swapped upper and
  // lower case would miss the third member, which is why each orbit is tried from more than one of
  // its members.
  constexpr Rune Kelvin = 0x212A;
  constexpr Rune LongS = 0x17F;
  constexpr Rune Micro = 0xB5;
  constexpr Rune CapitalMu = 0x39C;
  constexpr Rune SmallMu = 0x3BC;
  constexpr Rune CapitalSigma = 0x3A3;
  constexpr Rune SmallSigma = 0x3C3;
  constexpr Rune FinalSigma = 0x3C2;
  // Folding comes before negation. (?i)[^k] refuses k, K and the Kelvin sign, because the class is
  // first widened to the orbit and then complemented. The other order would let K in as a member
  // of [^k] and bring k back by folding. Ranges gain just what their members fold to: (?i)[a-z]
  // takes in the long s and the Kelvin sign through s and k, while (?i)[a-j] contains neither
  // letter and gains neither sign. Patterns spelled as bytes are UTF-8, so C5 BF is the long s,
  // U+017F.
  ExpectMembers({
      // Literals, from any member of the orbit.
      {"(?i)k", Perl, {'k', 'K', Kelvin}, {'j', 'l', 0x138}},
      {"(?i)K", Perl, {'k', 'K', Kelvin}, {'j'}},
      {"(?i)\\x{212A}", Perl, {'k', 'K', Kelvin}, {'j'}},
      {"(?i)s", Perl, {'s', 'S', LongS}, {'t', 0x15F}},
      {"(?i)\xC5\xBF", Perl, {'s', 'S', LongS}, {'t'}},
      {"(?i)\xC2\xB5", Perl, {Micro, CapitalMu, SmallMu}, {'u', 'm'}},
      {"(?i)\xCE\xBC", Perl, {Micro, CapitalMu, SmallMu}, {'u'}},
      {"(?i)\xCE\xA3", Perl, {CapitalSigma, SmallSigma, FinalSigma}, {0x3C4, 's'}},
      {"(?i)\xCF\x82", Perl, {CapitalSigma, SmallSigma, FinalSigma}, {0x3C4}},
      {"k", Perl | FoldCase, {'k', 'K', Kelvin}, {'j'}},
      // Orbits of more than three, and members only simple folding joins.
      {"(?i)\xCE\xB8", Perl, {0x398, 0x3B8, 0x3D1, 0x3F4}, {0x3B9}},
      {"(?i)\xC3\x9F", Perl, {0xDF, 0x1E9E}, {'s', 'S'}},
      {"(?i)\xE1\xB9\xA1", Perl, {0x1E60, 0x1E61, 0x1E9B}, {'s'}},
      {"(?i)\xE1\x8E\xA0", Perl, {0x13A0, 0xAB70}, {0x13A1}},
      // Turkish dotted and dotless i only fold by full or special mappings.
      {"(?i)i", Perl, {'i', 'I'}, {0x130, 0x131}},
      // Without folding only the character itself.
      {"k", Perl, {'k'}, {'K', Kelvin}},
      {"\\x{212A}", Perl, {Kelvin}, {'k', 'K'}},
      {"(?i)(?-i)k", Perl, {'k'}, {'K'}},
      // Bracket classes.
      {"(?i)[k]", Perl, {'k', 'K', Kelvin}, {'j'}},
      {"(?i)[\\x{212A}]", Perl, {'k', 'K', Kelvin}, {'j'}},
      {"(?i)[\xC2\xB5]", Perl, {Micro, CapitalMu, SmallMu}, {'u'}},
      {"(?i)[\xCF\x82]", Perl, {CapitalSigma, SmallSigma, FinalSigma}, {0x3C4}},
      {"(?i)[a-z]", Perl, {'A', 'Z', LongS, Kelvin}, {'@', '[', 0xE9}},
      {"(?i)[j-l]", Perl, {'J', 'L', Kelvin}, {'i', 'm'}},
      {"(?i)[a-j]", Perl, {'A', 'J'}, {'k', 'K', Kelvin}},
      {"(?i)[^k]", Perl, {'j', 'l', '\n'}, {'k', 'K', Kelvin}},
      {"(?i)[^k]", PerlNoClassNL, {'j'}, {'k', 'K', Kelvin, '\n'}},
      {"(?i)[^s\xCE\xBC]", Perl, {'t'}, {'s', 'S', LongS, Micro, CapitalMu, SmallMu}},
      {"[k]", Perl, {'k'}, {'K', Kelvin}},
      {"[kK]", Perl, {'k', 'K'}, {Kelvin}},
      // POSIX, Perl and Unicode classes.
      {"(?i)[[:upper:]]", Perl, {'a', 'z', 'A', LongS, Kelvin}, {'1', 0xE9}},
      {"(?i)[[:lower:]]", Perl, {'A', 'Z', LongS, Kelvin}, {'1'}},
      {"(?i)[^[:lower:]]", Perl, {'1', '\n', 0xE9}, {'a', 'A', LongS, Kelvin}},
      {"(?i)[[:^upper:]]", Perl, {'1'}, {'a', 'A', LongS, Kelvin}},
      {"(?i)[[:word:]]", Perl, {'_', LongS, Kelvin}, {'-'}},
      {"(?i)\\w", Perl, {LongS, Kelvin}, {'-'}},
      {"(?i)\\W", Perl, {'-', 0x180}, {'k', 'K', Kelvin, 's', LongS}},
      {"(?i)\\p{Lu}", Perl, {'a', SmallSigma, FinalSigma, Micro, LongS}, {'1'}},
      {"(?i)\\p{Ll}", Perl, {'A', Kelvin, CapitalSigma}, {'1'}},
      {"(?i)\\P{Lu}", Perl, {'1'}, {'a', 'A', SmallSigma, Micro}},
      {"(?i)\\p{Greek}", Perl, {0x3B1, Micro}, {'a'}},
      {"(?i)\\P{Greek}", Perl, {'a'}, {0x3B1, Micro}},
      {"(?i)[\\p{Lu}\\d]", Perl, {'a', '1'}, {'-'}},
  });
  // A case-insensitive literal stands for its orbit as one folded rune.
  struct ShapeRow {
    std::string pattern;
    // Rune1 is expected for one exact character, and Rune for a set or a folded character.
    InstOp op;
    // For a Rune instruction, 1 marks the folded form and 0 a plain set of characters. (?i)k
    // expects 1 and [kK\x{212A}] without (?i) expects 0.
    std::uint32_t arg;
  };
  // (?i)[kK\x{212A}] names a full orbit and must shrink to the same instruction as (?i)k. The
  // digit 1 has no other case, so (?i) leaves it an exact Rune1, both alone and in brackets.
  const std::vector<ShapeRow> shapes = {
      {"(?i)k", InstOp::Rune, 1},  {"(?i)[kK\\x{212A}]", InstOp::Rune, 1},
      {"(?i)1", InstOp::Rune1, 0}, {"(?i)[1]", InstOp::Rune1, 0},
      {"k", InstOp::Rune1, 0},     {"[kK\\x{212A}]", InstOp::Rune, 0},
  };
  for (const ShapeRow& row : shapes) {
    auto re = FullCompile(row.pattern, Perl, false);
    ASSERT_TRUE(re.has_value()) << row.pattern;
    // Takes the instruction at start directly, without stepping over Nop or Capture as
    // ExpectMembers does, so a pattern in this table has to begin with its character or class.
    const Inst& inst =
        regexp::detail::RecordOf(*(*re))
            .prog.inst[static_cast<std::size_t>(regexp::detail::RecordOf(*(*re)).prog.start)];
    EXPECT_EQ(inst.op, row.op) << row.pattern << "\n"
                               << Dump(regexp::detail::RecordOf(*(*re)).prog);
    EXPECT_EQ(inst.arg, row.arg) << row.pattern;
  }
}

// Every class under (?i) against its definition: c belongs to a class
// exactly when some member of c's orbit belongs to it as written without
// (?i), and a negated class is the complement of that, so that it is closed
// under the orbits too. Checked for every code point of the first two planes
// and the top of the range, so that no orbit reaching across a range's ends
// goes missing.
TEST(SyntaxConformance, CaseFoldingClosesEveryClass) {
  struct Row {
    std::string positive;  // the class as written, without negation
    std::string negated;   // the same class negated; empty when not tried
  };
  // Many ranges are cut so that an orbit lies partly outside. [\x{1C4}-\x{1C5}] leaves out 0x1C6,
  // which folding must add, and [\x{3C2}] is one sigma of three. [\x{2126}-\x{212B}] holds the
  // ohm, Kelvin and angstrom signs, whose partners lie far below. The Cherokee rows reach from
  // 0x13A0 to 0xAB70, and the ranges at 0x10400 and 0x1E900 test the second plane.
  const std::vector<Row> rows = {
      {"[a-z]", "[^a-z]"},
      {"[j-l]", "[^j-l]"},
      {"[A-Z0-9]", ""},
      {"[r-t]", ""},
      {"[k]", "[^k]"},
      {"[\\x{17F}]", "[^\\x{17F}]"},
      {"[\\x{100}-\\x{17F}]", ""},
      {"[\\x{370}-\\x{3BF}]", ""},
      {"[\\x{3C2}]", ""},
      {"[\\x{1C4}-\\x{1C5}]", ""},
      {"[\\x{1E00}-\\x{1E9B}]", ""},
      {"[\\x{2126}-\\x{212B}]", ""},
      {"[\\x{10400}-\\x{10427}]", ""},
      {"[\\x{13A0}-\\x{13AF}]", ""},
      {"[\\x{1E900}-\\x{1E921}]", ""},
      {"\\p{Lu}", "\\P{Lu}"},
      {"\\p{Ll}", "[^\\p{Ll}]"},
      {"\\p{Lt}", ""},
      {"\\p{Greek}", "\\p{^Greek}"},
      {"\\p{Cherokee}", ""},
      {"[[:upper:]]", "[[:^upper:]]"},
      {"\\w", "\\W"},
  };
  // Each code point with the other members of its orbit, found once.
  std::vector<std::pair<Rune, std::vector<Rune>>> runes;
  // SimpleFold steps from one member of an orbit to the next and in the end comes back to where it
  // began, which stops the loop. A character without case variants folds to itself and gets an
  // empty list; k gets K and U+212A.
  auto add = [&](Rune c) {
    std::vector<Rune> others;
    for (Rune r = unicode::SimpleFold(c); r != c; r = unicode::SimpleFold(r)) others.push_back(r);
    runes.emplace_back(c, std::move(others));
  };
  // Planes 0 and 1 are the code points below 0x20000. Surrogates are included, as MatchRune is
  // asked about plain numbers and no text is decoded. Storing the orbits here saves walking them
  // again for each row of the table.
  for (Rune c = 0; c < 0x20000; ++c) add(c);
  // The last stretch guards the upper end, where a negated class has its final range. The code
  // points between the two loops are not tried.
  for (Rune c = 0x10FF00; c <= MaxRune; ++c) add(c);
  // The instruction a one-class pattern starts with.
  auto classInst = [](const std::string& pattern) -> std::optional<Inst> {
    // Gives no value both for a pattern that does not compile and for one whose first instruction
    // takes no character. The assertions in the loop below turn either case into a failure.
    auto re = FullCompile(pattern, Perl, false);
    if (!re) return std::nullopt;
    const Prog& prog = regexp::detail::RecordOf(*(*re)).prog;
    const Inst& inst = prog.inst[static_cast<std::size_t>(prog.start)];
    if (!Consumes(inst.op)) return std::nullopt;
    // The optional holds its own Inst and not a reference, since re, from which it was read, is
    // gone when the lambda returns.
    return inst;
  };
  for (const Row& row : rows) {
    const std::optional<Inst> plain = classInst(row.positive);
    const std::optional<Inst> folded = classInst("(?i)" + row.positive);
    // An empty negated string means that the row has no such form. It also gives no value, just
    // like a failed compile, so the second assertion below looks at the string again to tell the
    // two apart.
    const std::optional<Inst> foldedNegated =
        row.negated.empty() ? std::nullopt : classInst("(?i)" + row.negated);
    // Fatal because the loop dereferences both optionals for every code point.
    ASSERT_TRUE(plain && folded) << row.positive;
    ASSERT_TRUE(row.negated.empty() || foldedNegated) << row.negated;
    // Shared by the positive and the negated check of one row, so that a class that is wrong
    // throughout does not flood the output.
    int wrong = 0;
    for (const auto& [c, others] : runes) {
      // The expected answer comes from the class compiled without (?i), asked about c and then
      // about the rest of its orbit. For [a-z] and c = U+212A the class refuses c itself but
      // accepts k, so the folded class has to accept c.
      bool want = MatchRune(*plain, c);
      for (Rune r : others) want = want || MatchRune(*plain, r);
      // The order of the operands matters: wrong goes up just for a mismatch, and from the sixth
      // one on the message is left out. The row has failed by then in any case.
      if (MatchRune(*folded, c) != want && ++wrong <= 5) {
        ADD_FAILURE() << "(?i)" << row.positive << " at U+" << std::hex << c << ": want " << want;
      }
      // The negated class must answer the opposite of want, so here equality is the mistake. Rows
      // without a negated form skip the check through the empty optional.
      if (foldedNegated && MatchRune(*foldedNegated, c) == want && ++wrong <= 5) {
        ADD_FAILURE() << "(?i)" << row.negated << " at U+" << std::hex << c << ": want " << !want;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Program facts: start condition and literal prefix.

TEST(SyntaxConformance, ProgramFacts) {
  // Facts the compiler derives for the search: what must hold at the start, and the literal text a
  // match has to begin with.
  struct Row {
    std::string pattern;
    std::uint16_t flags;
    // EmptyImpossible marks a program that can match nowhere; 0 means no condition.
    EmptyOp cond;
    // Held as UTF-8, so \x{212A} expects the three bytes E2 84 AA.
    std::string prefix;
    // True when the prefix is the entire match and nothing is left for the matcher to decide.
    bool complete;
  };
  // The prefix stops where the text is no longer certain: a{2,3} guarantees two a and is not
  // complete, abc+ guarantees abc but may go on. A folded letter ends it at once, so (?i)abc has
  // none, while the digits of (?i)[1]2 have no case and give 12. A leading assertion leaves it
  // empty, as in ^abc. Parts that cannot match drop out: \P{Any}|x is just x, and a star over
  // \P{Any} can match only the empty text, so its empty prefix is complete. With a class of
  // nothing in sequence, the whole pattern is impossible.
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
    // Compared as one pair, since the text means little without the flag: an empty prefix is
    // complete for () and not complete for a|b.
    EXPECT_EQ((*re)->LiteralPrefix(), std::make_pair(row.prefix, row.complete))
        << "/" << row.pattern << "/";
    // prefixRune must be the first character of the prefix and not its first byte: for E2 84 AA it
    // is 0x212A. It is 0 when there is no prefix, and the conditional keeps DecodeRune from being
    // called on an empty string.
    EXPECT_EQ(regexp::detail::RecordOf(*(*re)).prefixRune,
              row.prefix.empty() ? 0 : utf8::DecodeRune(row.prefix, 0).rune)
        << "/" << row.pattern << "/";
  }
}

// ---------------------------------------------------------------------------
// Pattern text: NUL and invalid UTF-8.

TEST(SyntaxConformance, PatternText) {
  // NUL is an ordinary character and may even begin a range. U+FFFD written in the pattern is a
  // proper three-byte character and must not be taken for a sign of a decoding failure. F4 8F BF
  // BF is the largest code point, 0x10FFFF.
  ExpectTrees({
      {std::string("a\0b", 3), Perl, "lit{a\\x{0}b}"},
      {std::string("[\0-\x01]", 5), Perl, "cc{0x0-0x1}"},
      {"\xEF\xBF\xBD", Perl, "lit{\\x{fffd}}"},
      {"\xF4\x8F\xBF\xBF", Perl, "lit{\\x{10ffff}}"},
  });
  // Overlong forms (C0 80), surrogates (ED A0 80), values past the range (F4 90 80 80), cut
  // sequences (E2 82) and stray continuation bytes (80) are all refused. (\xFF also lacks its
  // parenthesis, but the encoding error wins, and quoting does not shield a bad byte either.
  ExpectErrors({
      {"\xC0\x80", Perl, ErrorCode::InvalidUTF8, "\xC0\x80"},
      {"a\xED\xA0\x80", Perl, ErrorCode::InvalidUTF8, "a\xED\xA0\x80"},
      {"\xFF", Perl, ErrorCode::InvalidUTF8, "\xFF"},
      {"\xF4\x90\x80\x80", Perl, ErrorCode::InvalidUTF8, "\xF4\x90\x80\x80"},
      {"\xE2\x82", Perl, ErrorCode::InvalidUTF8, "\xE2\x82"},
      {"\x80", Perl, ErrorCode::InvalidUTF8, "\x80"},
      // Invalid UTF-8 is reported whatever else is wrong, and wherever it is.
      {"(\xFF", Perl, ErrorCode::InvalidUTF8, "(\xFF"},
      {"\\Qa\xFF", Perl, ErrorCode::InvalidUTF8, "\\Qa\xFF"},
      {"[\xC0\x80]", Perl, ErrorCode::InvalidUTF8, "[\xC0\x80]"},
  });
}

// ---------------------------------------------------------------------------
// Limits and robustness.

TEST(SyntaxConformance, NestingLimit) {
  // One kind of wrapper, put around x many times over; open and close are repeated equally often,
  // so the parentheses balance and depth is the single thing that can go wrong.
  struct Row {
    std::string open;
    std::string close;
  };
  const std::vector<Row> shapes = {
      {"(", ")"}, {"(?:", ")"}, {"(?i:", ")"}, {"(?P<n>", ")"}, {"(?:", ")*"}, {"(?:a|", ")"},
  };
  for (const Row& row : shapes) {
    // Depth counts groups, repetitions and alternations, so the wrappers
    // that add two levels reach the limit at half the count.
    const bool twoLevels = row.close.size() > 1 || row.open.find('|') != std::string::npos;
    // The largest number of wrappers that still compiles. For (?:...)* and (?:a|...) each wrapper
    // adds two levels, so 500 of them reach the depth of 1000.
    const int limit = twoLevels ? 500 : 1000;
    const std::string deepest = Repeated(row.open, limit) + "x" + Repeated(row.close, limit);
    // One wrapper more has to fail, which pins the limit from both sides: a limit one level lower
    // would break the first pattern, and a looser one would let this through.
    const std::string tooDeep =
        Repeated(row.open, limit + 1) + "x" + Repeated(row.close, limit + 1);
    auto ok = FullCompile(deepest, Perl, false);
    EXPECT_TRUE(ok.has_value()) << row.open << " x " << limit << ": " << ok.error().Text();
    auto bad = FullCompile(tooDeep, Perl, false);
    // Fatal, because the two checks after it read the error, which exists just when the compile
    // has failed.
    ASSERT_FALSE(bad.has_value()) << row.open << " x " << limit + 1;
    EXPECT_EQ(bad.error().Code, ErrorCode::NestingDepth) << row.open;
    // A pattern nested too deeply is quoted whole, like one with unbalanced parentheses, and not
    // from the group where the limit was crossed.
    EXPECT_EQ(bad.error().Expr, tooDeep) << row.open;
  }
}

// Long runs of one construct: each gives its value or its error without
// exhausting the stack. Runs that fail do so early and stay long; runs that
// compile are shorter, as their programs grow with them.
TEST(SyntaxConformance, LongRunsOfOneConstruct) {
  constexpr int N = 100000;
  // Must be even: the run of backslashes of this length is meant to compile, and it pairs up into
  // 10000 escaped ones. The row with N + 1 backslashes is odd and leaves one over.
  constexpr int Compiling = 20000;
  struct Row {
    std::string pattern;
    std::optional<ErrorCode> code;  // nothing: compiles
  };
  // ((((x{2}){2}){2})...): the counts multiply past the limit at ten levels.
  std::string counted = "x";
  // Each round wraps the pattern in a group with {2}, doubling the product: nine rounds give 512,
  // which is allowed, and the tenth gives 1024, above 1000. The twelve rounds are still far from
  // the nesting limit, so the count is the error to expect.
  for (int i = 0; i < 12; ++i) counted = "(" + counted + "){2}";
  // In several rows the second copy decides. In [a-[a- the '[' (0x5B) ends a range that began at
  // 'a' (0x61), so the range fails before the missing bracket is noticed, while a run of bare '['
  // is one unclosed class. After the first \Q the rest is literal text. (?i) opens no nested
  // group, so any number may follow each other. A count of 100000 nines is too large rather than
  // malformed, and the zeros in the long hex escape leave the value at 0x41.
  const std::vector<Row> rows = {
      {Repeated("(", N), ErrorCode::NestingDepth},
      {Repeated(")", N), ErrorCode::UnexpectedParen},
      {Repeated("[", N), ErrorCode::MissingBracket},
      {Repeated("]", Compiling), std::nullopt},
      {Repeated("(?:", N), ErrorCode::NestingDepth},
      {Repeated("(?:", N) + Repeated(")", N), ErrorCode::NestingDepth},
      {Repeated("()", Compiling), std::nullopt},
      {Repeated("|", Compiling), std::nullopt},
      {Repeated("a|", Compiling), std::nullopt},
      {Repeated("\\Q", Compiling), std::nullopt},
      {Repeated("\\E", N), ErrorCode::InvalidEscape},
      {Repeated("(?i)", N), std::nullopt},
      {Repeated("(?i)k", Compiling), std::nullopt},
      {Repeated("x{2}", Compiling), std::nullopt},
      {counted, ErrorCode::InvalidRepeatSize},
      {Repeated("(?:x{2}", N) + Repeated("){2}", N), ErrorCode::NestingDepth},
      {Repeated("[[:alpha:]", N), ErrorCode::MissingBracket},
      {"[" + Repeated("[:alpha:]", Compiling) + "]", std::nullopt},
      {Repeated("\\p{", N), ErrorCode::InvalidCharRange},
      {Repeated("\\pL", N), ErrorCode::TooLarge},
      {Repeated("(?i)\\pL", N), ErrorCode::TooLarge},
      {Repeated("*", N), ErrorCode::MissingRepeatArgument},
      {"a" + Repeated("*", N), ErrorCode::InvalidRepeatOp},
      {Repeated("{", Compiling), std::nullopt},
      {Repeated("{1", Compiling), std::nullopt},
      {Repeated("\\", Compiling), std::nullopt},
      {Repeated("\\", N + 1), ErrorCode::TrailingBackslash},
      {Repeated("^$", Compiling), std::nullopt},
      {Repeated(".", Compiling), std::nullopt},
      {Repeated("(?P<n>", N), ErrorCode::NestingDepth},
      {Repeated("(?P<", N), ErrorCode::InvalidNamedCapture},
      {Repeated("(?", N), ErrorCode::InvalidPerlOp},
      {Repeated("(a|", N), ErrorCode::NestingDepth},
      {Repeated("[a-", N), ErrorCode::InvalidCharRange},
      {Repeated("\\x{", N), ErrorCode::InvalidEscape},
      {"\\x{" + Repeated("0", N) + "41}", std::nullopt},
      {"a{" + Repeated("9", N) + "}", ErrorCode::InvalidRepeatSize},
  };
  for (const Row& row : rows) {
    auto re = FullCompile(row.pattern, Perl, false);
    // No code means that the pattern must compile, and the continue keeps the error checks below
    // from running on it.
    if (!row.code) {
      EXPECT_TRUE(re.has_value()) << Shown(row.pattern) << ": " << re.error().Text().substr(0, 80);
      continue;
    }
    ASSERT_FALSE(re.has_value()) << Shown(row.pattern);
    // The code is compared without the fragment. The text in the message is cut to 80 characters,
    // since a fragment can be as long as the pattern.
    EXPECT_EQ(re.error().Code, *row.code)
        << Shown(row.pattern) << ": " << re.error().Text().substr(0, 80);
  }
}

// Random patterns, over metacharacters and over raw bytes: whatever the
// outcome, an error's fragment is a piece of the pattern and a program
// keeps the shape the matching machine relies on.
TEST(SyntaxConformance, RandomPatterns) {
  // Mostly operators and brackets, with the letters and signs that form escapes, flag groups,
  // named groups, counts and classes, so that short random strings often get past the first
  // characters. k and s are there with i, which allows folded orbits of three.
  const std::string alphabet = "a(|)*?+[]^-$\\{}1,:.dPpQEiks<>=xL";
  // The seed is fixed and the numbers are reduced with %, not with a standard distribution. The
  // standard lays down the output of mt19937 but not that of its distributions, so the same
  // patterns come up with each library and a failure can be repeated.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 20000; ++round) {
    std::string pattern;
    // Between 0 and 23 characters, so the empty pattern is tried as well.
    const int length = static_cast<int>(rng() % 24);
    for (int i = 0; i < length; ++i) {
      // Each fourth round draws raw bytes, NUL and invalid UTF-8 among them, and the other rounds
      // draw from the alphabet.
      pattern +=
          round % 4 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
    }
    auto re = FullCompile(pattern, Perl, false);
    if (!re) {
      // An empty fragment, as a trailing backslash gives, is found at position 0 and passes.
      // Quoting a rewritten or decoded form of the text would fail here.
      EXPECT_NE(pattern.find(re.error().Expr), std::string::npos)
          << "/" << pattern << "/: " << re.error().Text();
      continue;
    }
    const Prog& prog = regexp::detail::RecordOf(*(*re)).prog;
    // Fatal, since the next line reads the first instruction.
    ASSERT_FALSE(prog.inst.empty()) << pattern;
    // Instruction 0 is reserved for Fail, so an index of 0 leads to a dead end and not to a part
    // of the pattern.
    EXPECT_EQ(prog.inst[0].op, InstOp::Fail) << pattern;
    // Checked before the cast in the next line, where a negative start would turn into a huge
    // unsigned number and hide its cause.
    ASSERT_GE(prog.start, 0) << pattern;
    ASSERT_LT(static_cast<std::size_t>(prog.start), prog.inst.size()) << pattern;
    for (const Inst& inst : prog.inst) {
      // Holds for each instruction, including those that have no successor, so a walk along out
      // never leaves the program.
      EXPECT_LT(inst.out, prog.inst.size()) << pattern;
      // In an Alt, arg is the index of the second branch and has to lie inside the program.
      // Elsewhere it means something else, such as the folding mark of a Rune instruction, so it
      // is not compared there.
      if (inst.op == InstOp::Alt) {
        EXPECT_LT(inst.arg, prog.inst.size()) << pattern;
      }
    }
  }
}

}  // namespace
}  // namespace regexp::detail

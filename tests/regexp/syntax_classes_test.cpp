// Character classes: bracket classes, POSIX, Perl and Unicode classes, what
// each parses to, which characters it holds (asked of the compiled
// instruction), and the errors of malformed ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Regexp/regexp.h"
#include "Regexp/syntax/parse.h"
#include "parse_support.h"

namespace regexp::detail {
namespace {

using namespace test_support;

// A cc node lists its ranges sorted, merged and in hex, whatever the order in the pattern: [xyz]
// becomes 0x78-0x7a and [\a\f\v\r] becomes 0x7 0xb-0xd. A class left with one character turns into
// a literal and joins its neighbours, so a[b]c is lit{abc}. A class left with nothing is no{}, as
// for the negation of the whole range.
TEST(SyntaxClasses, Trees) {
  // A ']' right after '[' or '[^' is a member, not the end. A '-' is a member where it cannot join
  // two characters: first, last, after a class as in [\d-z], or after a finished range as in
  // [a-b-c]. If no well-formed [:name:] follows, an inner '[' is a member too, so [[:a1:]] ends at
  // its first ']' and the second one is a literal. Four rows near the end take the expected tree
  // from parsing another spelling; they show that the spellings agree, not which characters the
  // class holds.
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
      {"[abc]", Perl, "cc{0x61-0x63}"},
      {"[a-cx-z]", Perl, "cc{0x61-0x63 0x78-0x7a}"},
      {"[z-za]", Perl, "cc{0x61 0x7a}"},
      {"[a]", Perl, "lit{a}"},
      {"a[b]c", Perl, "lit{abc}"},
      {"[--/]", Perl, "cc{0x2d-0x2f}"},
      {"[[:]", Perl, "cc{0x3a 0x5b}"},
      {"[\\]\\-\\\\]", Perl, "cc{0x2d 0x5c-0x5d}"},
      {"[\\x00-\\x{10FFFF}]", Perl, "cc{0x0-0x10ffff}"},
      {"[é-ë]", Perl, "cc{0xe9-0xeb}"},
      {"[\\n\\101-\\x43]", Perl, "cc{0xa 0x41-0x43}"},
      // Without ClassNL, Perl classes and negated POSIX classes still hold
      // newline: they are not bracket negations.
      {"\\D", PerlNoClassNL, "cc{0x0-0x2f 0x3a-0x10ffff}"},
      {"[[:^alpha:]]", PerlNoClassNL, "cc{0x0-0x40 0x5b-0x60 0x7b-0x10ffff}"},
      {"\\d\\s\\w", Perl,
       "cat{cc{0x30-0x39}cc{0x9-0xa 0xc-0xd 0x20}cc{0x30-0x39 0x41-0x5a 0x5f 0x61-0x7a}}"},
      {"\\W", Perl, "cc{0x0-0x2f 0x3a-0x40 0x5b-0x5e 0x60 0x7b-0x10ffff}"},
      {"[\\d\\s]", Perl, "cc{0x9-0xa 0xc-0xd 0x20 0x30-0x39}"},
      {"[^\\D]", Perl, "cc{0x30-0x39}"},
      {"[[:alpha:]]", Perl, "cc{0x41-0x5a 0x61-0x7a}"},
      {"[[:word:][:punct:]]", Perl, "cc{0x21-0x7e}"},
      {"[[:space:]]", Perl, "cc{0x9-0xd 0x20}"},
      {"[[:^alpha:]]", Perl, "cc{0x0-0x40 0x5b-0x60 0x7b-0x10ffff}"},
      {"[^[:^digit:]]", Perl, "cc{0x30-0x39}"},
      {"\\p{Any}", Perl, "cc{0x0-0x10ffff}"},
      {"\\P{Any}", Perl, "no{}"},
      {"\\p{^Any}", Perl, "no{}"},
      {"\\P{^Any}", Perl, "cc{0x0-0x10ffff}"},
      {"\\pN", Perl, DumpTree(Parse("\\p{N}", Perl)->root)},
      {"\\P{L}", Perl, DumpTree(Parse("\\p{^L}", Perl)->root)},
      {"[\\P{L}]", Perl, DumpTree(Parse("\\PL", Perl)->root)},
      {"[^\\pL]", Perl, DumpTree(Parse("\\PL", Perl)->root)},
  });
}

// These rows list characters the class must accept and then characters it must refuse, put to the
// compiled instruction rather than to the tree. The accepted ones sit on the ends of the ranges
// and many refused ones just outside: for [:digit:] these are '0' and '9' against '/' (0x2F) and
// ':' (0x3A), so a range off by one at either end shows up.
TEST(SyntaxClasses, PosixClasses) {
  // The POSIX classes stay within ASCII: 0xE9 is no [:alpha:], 0x660 no [:digit:] and 0xA0 no
  // [:space:]. The negated forms therefore hold everything above 0x7F, which is why [:^digit:]
  // accepts 0x660. [:space:] includes the vertical tab 0x0B, which \s leaves out. Classes side by
  // side in one bracket are united, so [[:^alpha:][:digit:]] accepts both '1' and '-'.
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

// \d, \s and \w are ASCII classes, and the capital letters are their exact complements. 0xE9 is
// thus in \W, and the Arabic digit 0x660 is in \D. \s has no vertical tab, so 0x0B turns up among
// the characters \S accepts, unlike in [:space:].
TEST(SyntaxClasses, PerlClasses) {
  // With ClassNL off, [^\d] loses newline but \D keeps it, although the two hold the same
  // characters under Perl. \S refuses newline for another reason: newline is one of the characters
  // of \s, so the flag makes no difference there. In [\W\d] the two sets are united, and 'a' and
  // '_' stay out because they are word characters and no digits.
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

// Covers one-letter and braced names, the two ways to negate, general categories and scripts. \P
// and a '^' inside the braces each negate once, so \P{^Greek} is Greek again. The refused
// characters are often near relatives from another category, such as 0x1C4, 0x1C5 and 0x1C6, which
// are the upper, title and lower case of one letter and separate Lu, Lt and Ll.
TEST(SyntaxClasses, UnicodeClasses) {
  // Membership follows the Unicode data and not the look of a character: the ohm sign 0x2126 has
  // the Greek script, while the micro sign 0xB5 does not, and the Kelvin sign 0x212A is Latin. The
  // combining mark 0x345 is Mn, so \pL refuses it. \p{Any} holds surrogates such as 0xD800 as
  // well. These rows depend on the table version, so moving to newer tables can change the refused
  // ones, as with 0x2EBF0 for Han.
  ExpectMembers({
      {"\\pN", Perl, {'0', 0x660, 0x2160, 0xB2}, {'a', ' '}},
      {"\\p{N}", Perl, {'7'}, {'x'}},
      {"\\PN", Perl, {'a', '\n'}, {'0', 0xB2}},
      {"\\p{Greek}", Perl, {0x3B1, 0x391, 0x3A3, 0x3C3, 0x1F00, 0x2126}, {'a', 0x400, 0xB5}},
      {"\\p{^Greek}", Perl, {'a', 0x400}, {0x3B1}},
      {"\\P{Greek}", Perl, {'a', 0x400, '\n'}, {0x3B1, 0x3A3}},
      {"\\P{^Greek}", Perl, {0x3B1, 0x391}, {'a', 0x400}},
      {"[\\p{^Greek}]", Perl, {'a'}, {0x3B1}},
      {"[^\\P{Greek}]", Perl, {0x3B1}, {'a'}},
      {"[\\pN\\p{Greek}]", Perl, {'1', 0x3B1}, {'a'}},
      // Only a bracket negation loses newline when ClassNL is off.
      {"\\PL", Perl, {'1', ' ', 0x345, '\n'}, {'a', 0x3A3}},
      {"\\p{^L}", Perl, {'1', 0x345}, {'a'}},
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
      {"\\pL",
       Perl,
       {'a', 'Z', 0xAA, 0xE9, 0x1C5, 0x2B0, 0x3A3, 0x5D0, 0x4E00},
       {'1', ' ', '_', 0x300, 0x345, 0x10FFFF}},
      {"\\p{Ll}", Perl, {'a', 0xDF, 0x3C3}, {'A', 0x1C5}},
      {"\\p{Lm}", Perl, {0x2B0}, {'a'}},
      {"\\p{Lo}", Perl, {0x5D0, 0x4E00, 0xAA}, {'a'}},
      {"\\p{Lt}", Perl, {0x1C5, 0x1C8}, {0x1C4, 0x1C6}},
      {"\\p{Lu}", Perl, {'A', 0x3A3, 0x1C4}, {'a', 0x3C3, 0x1C5}},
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

// The fragment depends on the error. A missing ']' quotes from the opening '[' to the end of the
// pattern, leaving out what came before: x[a- reports [a-. A bad range quotes its two ends with
// the hyphen, so x[ab-a] reports b-a. An unknown POSIX or Unicode name quotes the name with its
// delimiters.
TEST(SyntaxClasses, Errors) {
  // In [a-[:digit:]] the '[' after the hyphen is read as the upper end of the range; 0x5B lies
  // below 'a' (0x61), so the fragment is a-[. A second hyphen as in [a-b-c] fails without the Perl
  // flags, although it is a member with them. Unicode names must match exactly in case, spaces and
  // underscores. Without braces one character is the whole name, so \PAny fails on \PA, and a name
  // with no closing brace runs to the end of the pattern.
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
      {"x[]", Perl, ErrorCode::MissingBracket, "[]"},
      {"x[^]", Perl, ErrorCode::MissingBracket, "[^]"},
      {"[a\\]", Perl, ErrorCode::MissingBracket, "[a\\]"},
      {"[a-b\\x{10}-\\x{5}]", Perl, ErrorCode::InvalidCharRange, "\\x{10}-\\x{5}"},
      {"[a--]", Perl, ErrorCode::InvalidCharRange, "a--"},
      // Unicode class names.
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

}  // namespace
}  // namespace regexp::detail

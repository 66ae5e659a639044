// The pattern language's single characters: ordinary characters, '.', the
// escapes (control, octal, hex, quoted with \Q...\E) and the pattern text
// itself (NUL, UTF-8): what each parses to, and the error a malformed one gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Regexp/regexp.h"
#include "Regexp/syntax/parse.h"
#include "parse_support.h"

namespace regexp::detail {
namespace {

using namespace test_support;

// A row holds a pattern, its flags and the expected tree in the notation DumpTree gives.
// Neighbouring literals come out as one lit node, so a]b}c is a single node, while a '.' or an
// operator between them splits the run under a cat, as in a.b. Inside lit, the backslash, both
// braces, control characters and characters above ASCII appear as \x{hex}. A } in the text, shown
// as \x{7d}, therefore cannot be mistaken for the } that closes the node. dnl is the '.' that
// refuses newline and dot the one that takes it.
TEST(SyntaxCharacters, Trees) {
  // Octal escapes stop at three digits or at the first character that is no octal digit: \0777 is
  // 7*8+7 = 63, which is '?', followed by a literal 7, and \400 is 4*64 = 256, shown as \x{100}.
  // Inside \Q just \E is special, so \Q\Q\E yields a backslash and a Q, and \Qa\\E yields a and
  // one backslash before \E closes. An operator after \E binds to the last quoted character alone,
  // so \Qab\E* stars b. Patterns with a NUL carry an explicit length, because building a
  // std::string from a plain literal stops at the first NUL.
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
      {"", Perl, "emp{}"},
      {"abc", Perl, "lit{abc}"},
      {"a.b", Perl, "cat{lit{a}dnl{}lit{b}}"},
      {"]}", Perl, "lit{]\\x{7d}}"},
      {"\\a\\f\\t\\n\\r\\v", Perl, "lit{\\x{7}\\x{c}\\x{9}\\x{a}\\x{d}\\x{b}}"},
      {"\\.\\\\\\-\\ \\_", Perl, "lit{.\\x{5c}- _}"},
      {"\\0\\07\\012\\0123", Perl, "lit{\\x{0}\\x{7}\\x{a}\\x{a}3}"},
      {"\\101\\12\\08", Perl, "lit{A\\x{a}\\x{0}8}"},
      {"\\x41\\x{42}\\x{10FFFF}\\x{0}", Perl, "lit{AB\\x{10ffff}\\x{0}}"},
      {"é€😀", Perl, "lit{\\x{e9}\\x{20ac}\\x{1f600}}"},
      {"\\Q*a\\E+", Perl, "cat{lit{*}plus{lit{a}}}"},
      {"\\Qa\\b(", Perl, "lit{a\\x{5c}b(}"},
      {"\\Q", Perl, "emp{}"},
      {"\\Qa\\\\E", Perl, "lit{a\\x{5c}}"},
      // '.' inside and outside a (?s) group.
      {"(?s:.).", Perl, "cat{dot{}dnl{}}"},
      // NUL and the ends of the UTF-8 range in the pattern text.
      {std::string("a\0b", 3), Perl, "lit{a\\x{0}b}"},
      {std::string("[\0-\x01]", 5), Perl, "cc{0x0-0x1}"},
      {"\xEF\xBF\xBD", Perl, "lit{\\x{fffd}}"},
      {"\xF4\x8F\xBF\xBF", Perl, "lit{\\x{10ffff}}"},
  });
}

// Each row gives a pattern, its flags, the error code and the exact fragment the error must quote.
// For an unknown escape the fragment is the backslash and one character, counted as a whole UTF-8
// character: \cA reports \c, while a backslash before the three-byte euro sign reports all four
// bytes. A trailing backslash reports an empty fragment. There are no backreferences, so \1 to \7
// need a second octal digit; in \18 the 8 is none, and the error is for \1 even when a group (a)
// comes before it.
TEST(SyntaxCharacters, Errors) {
  // A bad hex escape is quoted up to the place where reading stopped: \x{-1} gives \x{- because
  // the minus is no hex digit, \x{41 runs to the end of the pattern, and \x{110000} is quoted
  // whole because its value is one past the largest code point. Invalid UTF-8 is quoted as the
  // entire pattern, so the expected fragment in those rows equals the pattern. The bytes ED A0 80
  // would encode U+D800 and are refused in the text, although the escape \x{D800} in the tree
  // table is accepted.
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
      // Invalid UTF-8 is reported whatever else is wrong, and wherever it is.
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
      {"ab\xc3", Perl, ErrorCode::InvalidUTF8, "ab\xc3"},
      {"[\xc0\xaf]", Perl, ErrorCode::InvalidUTF8, "[\xc0\xaf]"},  // overlong '/'
      {"\\Q\x80", Perl, ErrorCode::InvalidUTF8, "\\Q\x80"},
  });
}

}  // namespace
}  // namespace regexp::detail

// Repetition: the operators, counted repetition and their non-greedy forms,
// what each parses to, the errors of a missing argument, stacked operators and
// bad counts, and the counts that stay within the limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Regexp/regexp.h"
#include "Regexp/syntax/parse.h"
#include "parse_support.h"

namespace regexp::detail {
namespace {

using namespace test_support;

// Feeds tables of patterns to three shared helpers, one per outcome: the tree a pattern parses to,
// the error it must give, or plain acceptance. Each row pairs a pattern with Perl or PosixOnly
// flags, because the same text can mean different things under each: a** is an error under Perl
// but two nested stars under PosixOnly. The error rows and the accepted rows meet at the limit of
// 1000, so a change to the limit or to how nested counts multiply has to be followed through both.
// Rows don't depend on one another.
TEST(SyntaxRepetition, Trees) {
  // The third field is a textual dump of the tree. In a rep node, -1 stands for an open upper
  // bound, so x{3,} has the bounds 3,-1 while x{3} has 3,3. A leading n marks the non-greedy form;
  // (?U) flips greediness and a trailing ? flips it back, which is why (?U)x{2,}? is a plain rep.
  // An operator takes just the last character of a literal run: xy* leaves x in its own lit. A
  // brace that starts no count joins its neighbours, so a{,3} is one lit of five characters.
  ExpectTrees({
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
      {"a*b+c?", Perl, "cat{star{lit{a}}plus{lit{b}}que{lit{c}}}"},
      {"ab*", Perl, "cat{lit{a}star{lit{b}}}"},
      {"(?:ab)*", Perl, "star{lit{ab}}"},
      {"(?:a)(?:b)*c", Perl, "cat{lit{a}star{lit{b}}lit{c}}"},
      {"a*?b+?c??", Perl, "cat{nstar{lit{a}}nplus{lit{b}}nque{lit{c}}}"},
      {"a{2}b{2,}c{2,5}d{0}", Perl,
       "cat{rep{2,2 lit{a}}rep{2,-1 lit{b}}rep{2,5 lit{c}}rep{0,0 lit{d}}}"},
      {"a{2,5}?", Perl, "nrep{2,5 lit{a}}"},
      {"a{1000}", Perl, "rep{1000,1000 lit{a}}"},
      {"a{01}", Perl, "rep{1,1 lit{a}}"},
      {"(?U)a*a*?", Perl, "cat{nstar{lit{a}}star{lit{a}}}"},
      {"(?U:a+)a+", Perl, "cat{nplus{lit{a}}plus{lit{a}}}"},
      {"(?U)(?-U)a?", Perl, "que{lit{a}}"},
      {"^*$+\\b?\\B{2}", Perl, "cat{star{bot{}}plus{eot{$}}que{wb{}}rep{2,2 nwb{}}}"},
      // Without Perl extensions repetitions nest and '?' makes no lazy form.
      {"a**", PosixOnly, "star{star{lit{a}}}"},
      {"a*?", PosixOnly, "que{star{lit{a}}}"},
      {"a{2}{3}", PosixOnly, "rep{3,3 rep{2,2 lit{a}}}"},
  });
}

// The last field is the exact piece of the pattern that the error must quote. For a missing
// argument it is the operator without its surroundings, so ({2}) quotes {2}; under Perl a lazy ?
// belongs to it. A flag group such as (?i) gives an operator nothing to repeat, even with a
// literal before the group: a(?i)+ fails. For (?:a) under PosixOnly, the ? after the parenthesis
// is itself read as an operator with nothing before it.
TEST(SyntaxRepetition, Errors) {
  // A count above 1000 fails by itself, and so does a minimum above its maximum. With nesting the
  // product decides, and the error quotes an outer count: (a{100}){11} is 1100 and (a{2,}){501} is
  // 1002. Where both bounds are given the upper one counts, so (a{2,5}){201} is 5 * 201 = 1005.
  // One branch over the limit is enough: (a|b{40}){30} reaches 1200. A count of twenty digits must
  // give the size error too, not wrap to a small number or turn into literal text.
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
      {"+a", Perl, ErrorCode::MissingRepeatArgument, "+"},
      {"??", Perl, ErrorCode::MissingRepeatArgument, "??"},
      {"a(?i)+", Perl, ErrorCode::MissingRepeatArgument, "+"},
      {"a(?:)(?)?", Perl, ErrorCode::MissingRepeatArgument, "?"},
      {"(?:a)", PosixOnly, ErrorCode::MissingRepeatArgument, "?"},
      {"a*{2}?", Perl, ErrorCode::InvalidRepeatOp, "*{2}?"},
      {"a??*", Perl, ErrorCode::InvalidRepeatOp, "??*"},
      {"a*\\Q\\E*", Perl, ErrorCode::InvalidRepeatOp, "*\\Q\\E*"},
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

// Counts up to the limit, and nested counts whose product stays within it.
TEST(SyntaxRepetition, CountsWithinLimits) {
  // Several rows sit right at the limit, one step below an error row: (a{2,5}){200} is 5 * 200 =
  // 1000, where 201 fails, and ((a{2}){2}){250} is 1000, where 251 fails. Counts side by side are
  // not added up, so a{1000}b{1000} passes, and so does (?:a{100}b{100}){10}, where each element
  // reaches 1000 on its own. A star adds no factor to the product, which lets (a*){1000} and
  // (a{500,})* through.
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
      {"((a{10}){10}){10}", Perl},
      {"(a*){1000}", Perl},
      {"(a{0}){1000}", Perl},
      {"a{1000}b{1000}", Perl},
      {"(a{500,})*", Perl},
      {"(a{100}){10}", Perl},
  });
}

}  // namespace
}  // namespace regexp::detail

// Groups, alternation and flags: capturing, named and non-capturing groups,
// (?flags) and (?flags:re), what each parses to, the flags each node carries,
// the group numbers and names, and the errors of malformed groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Regexp/regexp.h"
#include "Regexp/syntax/parse.h"
#include "parse_support.h"

namespace regexp::detail {
namespace {

using namespace test_support;

// Runs group patterns through the parser and compares four views of the result: the dumped tree,
// the flag bits on single nodes, the group numbers with their names, and the code and fragment of
// a failure. Trees and errors are plain tables handed to shared helpers, while flags and names are
// read from the nodes directly. The names are checked a second time on the compiled record, so
// parser and record must agree on numbering. Each test parses its own patterns and shares no state
// with the others.
TEST(SyntaxGroups, Trees) {
  // Numbers follow the opening parentheses from left to right, so in ((a)(b)) the outer group is
  // 1, a is 2 and b is 3. A non-capturing group leaves no node, which lets neighbours merge:
  // a(?:bc*)d starts with lit{ab}. For the same reason (?:a|b)|c is one alternation of three,
  // whereas (a|b)|c stays nested because the capture stands between. A folded literal is dumped in
  // upper case, and an empty branch becomes emp{}.
  ExpectTrees({
      {"xy", Perl, "lit{xy}"},
      {"x|y", Perl, "alt{lit{x}lit{y}}"},
      {"a|", Perl, "alt{lit{a}emp{}}"},
      {"|a", Perl, "alt{emp{}lit{a}}"},
      {"|", Perl, "alt{emp{}emp{}}"},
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
      {"(a)", Perl, "cap{1:lit{a}}"},
      {"(?P<first>a)(b)", Perl, "cat{cap{1,first:lit{a}}cap{2:lit{b}}}"},
      {"(a(b))(c)", Perl, "cat{cap{1:cat{lit{a}cap{2:lit{b}}}}cap{3:lit{c}}}"},
      {"()", Perl, "cap{1:emp{}}"},
      {"a|b|", Perl, "alt{lit{a}lit{b}emp{}}"},
      {"(?:a|b)|c", Perl, "alt{lit{a}lit{b}lit{c}}"},
      {"a|(?:b|c)", Perl, "alt{lit{a}lit{b}lit{c}}"},
      {"(a|b)|c", Perl, "alt{cap{1:alt{lit{a}lit{b}}}lit{c}}"},
      {"a(?:bc*)d", Perl, "cat{lit{ab}star{lit{c}}lit{d}}"},
      {"ab|cd", Perl, "alt{lit{ab}lit{cd}}"},
      // Without Perl extensions "(?" is a group whose '?' has no argument,
      // so "(?:" is not recognised; a plain group still is.
      {"(a)", PosixOnly, "cap{1:lit{a}}"},
  });
}

TEST(SyntaxGroups, FlagsOnNodes) {
  // No group encloses these flag settings, so they accumulate: a gets FoldCase, the dot adds
  // DotNL, $ loses OneLine and b* adds NonGreedy. The settings themselves produce no nodes, which
  // leaves four children.
  auto tree = Parse("(?i)a(?s).(?m)$(?U)b*", Perl);
  ASSERT_TRUE(tree.has_value());
  const Node* cat = tree->root;
  ASSERT_EQ(cat->op, Op::Concat);
  // Fatal, because the lines below index children 0 to 3 and a shorter list would be read out of
  // bounds.
  ASSERT_EQ(cat->sub.size(), 4u);
  EXPECT_EQ(cat->sub[0]->flags, Perl | FoldCase);
  EXPECT_EQ(cat->sub[1]->flags, Perl | FoldCase | DotNL);
  // (?m) works by clearing OneLine, not by setting a bit. This $ also carries no WasDollar, unlike
  // the one parsed without (?m) at the end of this test.
  EXPECT_EQ(cat->sub[2]->flags, (Perl | FoldCase | DotNL) & ~OneLine);
  EXPECT_EQ(cat->sub[3]->flags, ((Perl | FoldCase | DotNL) & ~OneLine) | NonGreedy);
  // (?U) is in force for the b as well, but NonGreedy is recorded on the repetition alone and not
  // on its operand.
  EXPECT_EQ(cat->sub[3]->sub[0]->flags, (Perl | FoldCase | DotNL) & ~OneLine);

  auto dollar = Parse("$", Perl);
  ASSERT_TRUE(dollar.has_value());
  // With OneLine still in force, $ is marked WasDollar.
  EXPECT_EQ(dollar->root->flags, Perl | WasDollar);
}

TEST(SyntaxGroups, NumbersAndNames) {
  struct NamesRow {
    std::string pattern;
    int maxCap;
    // Indexed by group number. Entry 0 stands for the whole pattern and is empty, as is the entry
    // of an unnamed group, so the list is one longer than maxCap.
    std::vector<std::string> names;
  };
  // In ((a)(?P<x>b))(?:c)(?P<x>d) the outer group is 1, a is 2 and the two groups named x are 3
  // and 4; (?:c) takes no number and the repeated name is accepted. (a){0} still counts one group,
  // although it repeats zero times.
  const std::vector<NamesRow> rows = {
      {"", 0, {""}},
      {"a", 0, {""}},
      {"(?P<first>a)(b)", 2, {"", "first", ""}},
      {"((a)(?P<x>b))(?:c)(?P<x>d)", 4, {"", "", "", "x", "x"}},
      {"(a){0}", 1, {"", ""}},
      {"(?P<n1_>a|(b)*)", 2, {"", "n1_", ""}},
  };
  for (const NamesRow& row : rows) {
    auto tree = Parse(row.pattern, Perl);
    // Stops the test on a failed parse, since the next lines read the root of the tree.
    ASSERT_TRUE(tree.has_value()) << row.pattern;
    EXPECT_EQ(MaxCap(tree->root), row.maxCap) << row.pattern;
    EXPECT_EQ(CapNames(tree->root), row.names) << row.pattern;
  }
  // The same through the compiled record, as a caller reads them.
  struct CompiledNamesRow {
    // No count is stored here, because the expected number of groups follows from the length of
    // names.
    std::string pattern;
    std::vector<std::string> names;
  };
  // In (a)(?P<x>(b)(?P<y>c)) x is group 2 because it opens before b, which makes b 3 and y 4. The
  // last row shows that neither (?:...) nor (?i) uses up a number.
  const std::vector<CompiledNamesRow> compiledNames = {
      {"(?P<n>a)(?P<n>b)", {"", "n", "n"}},
      {"(a)(?P<x>(b)(?P<y>c))", {"", "", "x", "", "y"}},
      {"(?:(?P<a>x))(?i)(?P<b>y)", {"", "a", "b"}},
  };
  for (const CompiledNamesRow& row : compiledNames) {
    auto re = FullCompile(row.pattern, Perl, false);
    ASSERT_TRUE(re.has_value()) << row.pattern << ": " << re.error().Text();
    // The first dereference takes the value out of the result, the second reaches the compiled
    // object through it.
    EXPECT_EQ((*re)->SubexpNames(), row.names) << row.pattern;
    // Entry 0 is not a group, so it is subtracted: {"", "n", "n"} has three entries and means two
    // groups.
    EXPECT_EQ((*re)->NumSubexp(), static_cast<int>(row.names.size()) - 1) << row.pattern;
  }
}

TEST(SyntaxGroups, Errors) {
  // The fragment starts at the "(?" at fault, so x(?i- reports (?i- without the x. A bad flag ends
  // it: (?is-mx) stops after x. So does a second minus, as in (?i-s-m), or a minus with no flag
  // after it, where the closing character is included: (?i-). A bad name is reported through the
  // first '>', even past a parenthesis, so (?P<a)b>c) gives (?P<a)b>; without a '>' the rest of
  // the pattern is reported. A multi-byte character such as é is kept whole, not cut after its
  // first byte.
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
      {"x(a|(b)", Perl, ErrorCode::MissingParen, "x(a|(b)"},
      {"(?i:", Perl, ErrorCode::MissingParen, "(?i:"},
      {"(a))b", Perl, ErrorCode::UnexpectedParen, "(a))b"},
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

}  // namespace
}  // namespace regexp::detail

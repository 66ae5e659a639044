// Tests of the parser's trees: each construct and each syntax flag, checked
// through DumpTree, and the group numbers and names read from a tree.
#include "Regexp/syntax/parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Regexp/regexp.h"
#include "Regexp/unicode/unicode.h"
#include "parse_support.h"

namespace regexp::detail {
namespace {

using namespace test_support;

// DumpTree prints braces, backslashes and characters outside printable ASCII as \x{...}, which
// keeps them apart from its own syntax. An octal escape takes at most three digits: \0123 is \012
// and a 3, and \08 is \0 and an 8. A repetition after \E binds to the last quoted character alone.
TEST(ParseTest, LiteralsAndEscapes) {
  ExpectTrees({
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
  });
}

// An operator takes the last character, not the run before it, so ab* splits the literal. In
// rep{2,-1 ...} the -1 means no upper bound. The U flag swaps the two senses, so under it a* is
// lazy and a*? greedy, until its group ends or (?-U) clears it.
TEST(ParseTest, Repetitions) {
  ExpectTrees({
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

// Groups without a number dissolve into their surroundings: (?:a|b)|c becomes one alternation of
// three, and the b of a(?:bc*)d joins the a before it. A capture stays as a node and blocks that
// merging. Numbers follow the opening parentheses, so in (a(b))(c) the inner b is 2.
TEST(ParseTest, GroupsAndAlternation) {
  ExpectTrees({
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

// Both $ and \z can end up as eot; the $ inside the braces tells them apart. \A and \z keep to the
// ends of the text in multi-line mode, and (?m:...) stops acting at its closing parenthesis.
TEST(ParseTest, AnchorsAndDot) {
  ExpectTrees({
      {"^a$", Perl, "cat{bot{}lit{a}eot{$}}"},
      {"^a$", PerlMultiLine, "cat{bol{}lit{a}eol{}}"},
      {"(?m)^a$", Perl, "cat{bol{}lit{a}eol{}}"},
      {"(?-m)^$", PerlMultiLine, "cat{bot{}eot{$}}"},
      {"(?m:^)^", Perl, "cat{bol{}bot{}}"},
      {"\\A\\z\\b\\B", PerlMultiLine, "cat{bot{}eot{}wb{}nwb{}}"},
      {"(?s:.).", Perl, "cat{dot{}dnl{}}"},
  });
}

// K is 0x4b, below k and U+212A, so it stands for all three. Folded and plain literals do not
// join, since they match differently. A flag set in a group ends with it but carries across |, so
// in a(?i)b|c the c folds too.
TEST(ParseTest, CaseFoldingOfLiterals) {
  // Case-insensitive literals keep the smallest member of each orbit.
  ExpectTrees({
      {"k", Perl, "lit{k}"},
      {"k", Perl | FoldCase, "litfold{K}"},
      {"(?i)k\\x{212A}K", Perl, "litfold{KKK}"},
      {"(?i)ſ", Perl, "litfold{S}"},
      {"(?i)σς", Perl, "litfold{\\x{3a3}\\x{3a3}}"},
      {"(?i)1a", Perl, "litfold{1A}"},
      {"(?i)a(?-i)b", Perl, "cat{litfold{A}lit{b}}"},
      {"((?i)a)b", Perl, "cat{cap{1:litfold{A}}lit{b}}"},
      {"(?i)a|b", Perl, "alt{litfold{A}litfold{B}}"},
      {"a(?i)b|c", Perl, "alt{cat{lit{a}litfold{B}}litfold{C}}"},
      {"(?i-i)a", Perl, "lit{a}"},
      {"(?i)", Perl, "emp{}"},
  });
}

// Ranges come out sorted and merged, and a class of one character turns into a literal that joins
// its neighbours, as in a[b]c. In [--/] the first dash is the low end of a range, giving
// 0x2d-0x2f.
TEST(ParseTest, BracketClasses) {
  ExpectTrees({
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
  });
}

// \s leaves out 0xb while [[:space:]] holds it. A class that holds nothing becomes no{}. The last
// rows compare two spellings of one large class, which avoids listing its ranges.
TEST(ParseTest, NamedClasses) {
  ExpectTrees({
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

// Large Unicode classes are checked by membership rather than by their text.
struct Membership {
  std::string pattern;
  std::uint16_t flags;
  // Samples rather than the whole class; an empty list checks nothing.
  std::vector<Rune> in;
  std::vector<Rune> out;
};

bool ClassContains(const Node* node, Rune r) {
  // A class of one character parses to a literal, which holds the character itself and not a pair.
  if (node->op == Op::Literal) return node->runes.size() == 1 && node->runes[0] == r;
  // For a class, runes holds low and high ends in turn, both inclusive.
  for (std::size_t i = 0; i + 1 < node->runes.size(); i += 2) {
    if (node->runes[i] <= r && r <= node->runes[i + 1]) return true;
  }
  return false;
}

// A case-insensitive literal stands for every member of its orbit.
bool InOrbit(Rune literal, Rune r) {
  // SimpleFold has to lead round a closed cycle back to literal, or the loop would not end.
  // Testing before stepping covers literal itself and characters without case.
  Rune next = literal;
  do {
    if (next == r) return true;
    next = unicode::SimpleFold(next);
  } while (next != literal);
  return false;
}

// The (?i) rows pin the order of folding and negation: (?i)[^k] refuses K and U+212A because the k
// is widened before the class is turned round. U+0345 is no letter, so \PL holds it, but it folds
// with the Greek iota, so (?i)\PL does not.
TEST(ParseTest, ClassMembership) {
  const std::vector<Membership> rows = {
      {"\\pL", Perl, {'a', 'Z', 0xE9, 0x3A3, 0x4E00}, {'1', ' ', 0x345, 0x10FFFF}},
      {"\\PL", Perl, {'1', ' ', 0x345, '\n'}, {'a', 0x3A3}},
      {"\\p{^L}", Perl, {'1', 0x345}, {'a'}},
      {"\\p{Lu}", Perl, {'A', 0x3A3}, {'a', 0x3C3}},
      {"\\p{Greek}", Perl, {0x3A3, 0x3C3, 0x1F00}, {'a', 0x400}},
      {"\\P{Greek}", Perl, {'a', 0x400}, {0x3A3}},
      {"\\p{Han}", Perl, {0x4E00}, {'a'}},
      {"\\p{Old_Italic}", Perl, {0x10300}, {'a'}},
      {"\\pC", Perl, {0x0, 0xAD, 0xE000, 0xD800}, {'a', 0x378}},
      // Case folding closes every kind of class, and negation comes after.
      {"(?i)[k]", Perl, {'K'}, {}},
      {"(?i)[a-c]", Perl, {'A', 'B', 'C', 'a'}, {'d'}},
      {"(?i)[^k]", Perl, {'a', 'j', 'L'}, {'k', 'K', 0x212A}},
      {"(?i)[[:upper:]]", Perl, {'a', 'z', 'A', 0x17F, 0x212A}, {'1'}},
      {"(?i)[[:^lower:]]", Perl, {'1'}, {'a', 'A', 0x212A}},
      {"(?i)\\w", Perl, {'a', 'K', 0x17F, 0x212A}, {'-'}},
      {"(?i)\\W", Perl, {'-', 0x180}, {'k', 'K', 0x212A, 's', 0x17F}},
      {"(?i)\\p{Lu}", Perl, {'a', 0x3C3, 0x3C2}, {'1'}},
      {"(?i)\\PL", Perl, {'1'}, {'a', 0x345}},
      {"(?i)[\\x{212A}]", Perl, {'k', 'K'}, {'j'}},
      {"[\\x{212A}]", Perl, {0x212A}, {'k', 'K'}},
  };
  for (const Membership& row : rows) {
    auto tree = Parse(row.pattern, row.flags);
    ASSERT_TRUE(tree.has_value()) << row.pattern << ": " << tree.error().Text();
    const Node* node = tree->root;
    // A folded literal stores one character for its whole orbit, so membership is asked of
    // InOrbit; a folded class has its members written out.
    const bool folded = node->op == Op::Literal && (node->flags & FoldCase);
    ASSERT_TRUE(node->op == Op::CharClass || node->op == Op::Literal)
        << row.pattern << " " << DumpTree(node);
    for (Rune r : row.in) {
      const bool inside = folded ? InOrbit(node->runes[0], r) : ClassContains(node, r);
      EXPECT_TRUE(inside) << row.pattern << " should contain " << r;
    }
    for (Rune r : row.out) {
      EXPECT_FALSE(ClassContains(node, r)) << row.pattern << " should not contain " << r;
    }
  }
}

// Flags pile up from left to right, and a node keeps those in force where it was parsed.
TEST(ParseTest, FlagsOnNodes) {
  auto tree = Parse("(?i)a(?s).(?m)$(?U)b*", Perl);
  ASSERT_TRUE(tree.has_value());
  const Node* cat = tree->root;
  ASSERT_EQ(cat->op, Op::Concat);
  ASSERT_EQ(cat->sub.size(), 4u);
  EXPECT_EQ(cat->sub[0]->flags, Perl | FoldCase);
  EXPECT_EQ(cat->sub[1]->flags, Perl | FoldCase | DotNL);
  // (?m) clears OneLine, so this $ is an end of line and gets no WasDollar.
  EXPECT_EQ(cat->sub[2]->flags, (Perl | FoldCase | DotNL) & ~OneLine);
  EXPECT_EQ(cat->sub[3]->flags, ((Perl | FoldCase | DotNL) & ~OneLine) | NonGreedy);
  // Laziness belongs to the star, so the b under it goes without NonGreedy.
  EXPECT_EQ(cat->sub[3]->sub[0]->flags, (Perl | FoldCase | DotNL) & ~OneLine);

  auto dollar = Parse("$", Perl);
  ASSERT_TRUE(dollar.has_value());
  EXPECT_EQ(dollar->root->flags, Perl | WasDollar);
}

// CapNames starts with an empty entry for group 0, so it is one longer than MaxCap. Unnamed groups
// hold an empty string, a name may appear twice, and a group under {0} still keeps its number.
TEST(ParseTest, GroupNumbersAndNames) {
  struct NamesRow {
    std::string pattern;
    int maxCap;
    std::vector<std::string> names;
  };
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
    ASSERT_TRUE(tree.has_value()) << row.pattern;
    EXPECT_EQ(MaxCap(tree->root), row.maxCap) << row.pattern;
    EXPECT_EQ(CapNames(tree->root), row.names) << row.pattern;
  }
}

// The shape rules every node of a parsed tree must follow; empty when it does.
std::string NormalFormViolation(const Node* node) {
  constexpr std::uint16_t kKnownFlags = Perl | FoldCase | DotNL | NonGreedy | WasDollar;
  if (node->flags & ~kKnownFlags) return "unknown flag bits";
  const bool repetition = node->op == Op::Star || node->op == Op::Plus ||
                          node->op == Op::Quest || node->op == Op::Repeat;
  if ((node->flags & NonGreedy) && !repetition) return "NonGreedy off a repetition";
  // WasDollar tells $ from \z, a question that arises on EndText alone.
  if ((node->flags & WasDollar) && node->op != Op::EndText) return "WasDollar off EndText";
  switch (node->op) {
    case Op::Literal:
      return node->runes.empty() ? "empty literal" : "";
    case Op::CharClass:
      if (node->runes.empty() || node->runes.size() % 2 != 0) return "bad class size";
      for (std::size_t i = 0; i < node->runes.size(); i += 2) {
        if (node->runes[i] > node->runes[i + 1]) return "reversed range";
        // runes[i - 1] is the high end of the previous range. Touching ranges count as unmerged:
        // after a-c, a range starting at d gives 0x64 <= 0x63 + 1. Ranges out of order fail here
        // too.
        if (i > 0 && node->runes[i] <= node->runes[i - 1] + 1) return "unmerged ranges";
      }
      return "";
    case Op::Capture:
      if (node->cap < 1) return "capture without number";
      // A capture must also have exactly one sub, like the repetitions.
      [[fallthrough]];
    case Op::Star:
    case Op::Plus:
    case Op::Quest:
    case Op::Repeat:
      return node->sub.size() == 1 ? "" : "not one sub";
    case Op::Concat:
    case Op::Alternate:
      if (node->sub.size() < 2) return "fewer than two subs";
      for (const Node* sub : node->sub) {
        // Looking at direct children is enough, as the caller visits every node.
        if (sub->op == node->op) return "nested concat or alternate";
      }
      return "";
    default:
      return node->sub.empty() ? "" : "leaf with subs";
  }
}

// Every pattern of up to three characters over an alphabet of the
// language's metacharacters, under two flag sets: whatever parses must be
// in normal form.
TEST(ParseTest, EveryShortPatternParsesToNormalForm) {
  // These 21 characters give 1 + 21 + 441 + 9261 = 9724 patterns; a fourth character would add
  // 194,481 more.
  const std::string alphabet = "a(|)*?+[]^-\\{}1,:dPiQ";
  std::vector<std::string> patterns{""};
  // Each pass extends the patterns of the previous length, those from begin up to end. end is
  // fixed before the inner loop because patterns grows meanwhile, and indices stay valid when the
  // vector reallocates, where iterators would not.
  for (std::size_t length = 0, begin = 0; length < 3; ++length) {
    const std::size_t end = patterns.size();
    for (std::size_t i = begin; i < end; ++i) {
      for (char c : alphabet) patterns.push_back(patterns[i] + c);
    }
    begin = end;
  }
  const std::vector<std::string> handWritten = {
      "a(?:b(?:c|d)e)f", "(?:a|(?:b|c))|(?:d|e)", "(?:(?:ab)(?:cd))*", "x(?:)(?:)y",
      "(?i)a(?:b)C",     "(?U)(?i:a|b*)|[^x]$",   "((a|)|(?:b|c)|)",   "(?s:.)(?m:$)\\Qa|b",
  };
  patterns.insert(patterns.end(), handWritten.begin(), handWritten.end());
  for (const std::uint16_t flags : {Perl, PosixOnly}) {
    for (const std::string& pattern : patterns) {
      auto tree = Parse(pattern, flags);
      if (!tree) continue;
      // The order of the visit does not matter, since a node is judged by itself and its direct
      // subs.
      std::vector<const Node*> todo{tree->root};
      while (!todo.empty()) {
        const Node* node = todo.back();
        todo.pop_back();
        const std::string violation = NormalFormViolation(node);
        EXPECT_EQ(violation, "") << pattern << " flags " << flags << ": " << DumpTree(tree->root);
        todo.insert(todo.end(), node->sub.begin(), node->sub.end());
      }
    }
  }
}

TEST(ParseTest, DeepTreesDumpWithoutRecursion) {
  // 1000 nested groups is the deepest a pattern may nest.
  const std::string pattern = std::string(1000, '(') + "a" + std::string(1000, ')');
  auto tree = Parse(pattern, Perl);
  ASSERT_TRUE(tree.has_value()) << tree.error().Text();
  const std::string dump = DumpTree(tree->root);
  EXPECT_TRUE(dump.starts_with("cap{1:cap{2:"));
  // The literal's own brace comes first, then one for each of the 1000 captures.
  EXPECT_TRUE(dump.ends_with("cap{1000:lit{a}" + std::string(1000, '}')));
  EXPECT_EQ(MaxCap(tree->root), 1000);
}

}  // namespace
}  // namespace regexp::detail

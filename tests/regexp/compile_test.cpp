// Tests of the compiler and the program's own operations: program shapes
// pinned by their dump, the invariants every program must keep, the
// character-matching rule, the start condition and the literal prefix.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Regexp/regexp.h"
#include "Regexp/syntax/compile.h"
#include "Regexp/syntax/parse.h"
#include "Regexp/syntax/prog.h"
#include "Regexp/syntax/simplify.h"
#include "Regexp/unicode/unicode.h"

namespace regexp::detail {
namespace {

// Builds syntax trees by hand, for shapes the parser would never produce.
struct TreeBuilder {
  Tree tree;
  // Makes one Literal node with a rune for each byte of text, with no UTF-8 decoding. The cast
  // through unsigned char keeps a byte above 0x7F from turning into a negative rune where char is
  // signed.
  Node* Lit(const std::string& text, std::uint16_t flags = 0) {
    Node* n = tree.make(Op::Literal, flags);
    for (char c : text) n->runes.push_back(static_cast<unsigned char>(c));
    return n;
  }
  Node* Of(Op op, std::vector<Node*> subs, std::uint16_t flags = 0) {
    Node* n = tree.make(op, flags);
    n->sub = std::move(subs);
    return n;
  }
  // The caller picks the group number and nothing here checks that it is unused. Group n writes
  // slots 2n and 2n+1, so the highest number given decides the program's numCap.
  Node* Cap(int group, Node* body) {
    Node* n = Of(Op::Capture, {body});
    n->cap = group;
    return n;
  }
};

// Which instructions a match attempt can reach from the start.
std::vector<bool> Reachable(const Prog& prog) {
  // Besides being the result, seen ends the walk: the loops of stars and pluses lead back to
  // instructions already visited.
  std::vector<bool> seen(prog.inst.size(), false);
  std::vector<std::uint32_t> work{static_cast<std::uint32_t>(prog.start)};
  while (!work.empty()) {
    const std::uint32_t pc = work.back();
    work.pop_back();
    // The bounds test has to come before seen[pc], because ShapeViolation calls this before it has
    // checked any target. An instruction can also be queued twice, by two branches that meet, and
    // the second visit is dropped here.
    if (pc >= prog.inst.size() || seen[pc]) continue;
    seen[pc] = true;
    work.push_back(prog.inst[pc].out);
    // Only in an Alt is arg a second branch. Elsewhere it is a capture slot, a set of empty-width
    // flags or the fold marker, and following it would mark unrelated instructions as reachable.
    if (prog.inst[pc].op == InstOp::Alt) work.push_back(prog.inst[pc].arg);
  }
  return seen;
}

// Checks the shape the matching machine relies on; returns the first
// violation found, or an empty string. Instructions left unreachable by a
// part that can never match may end nowhere; reachable ones may not.
std::string ShapeViolation(const Prog& prog) {
  const auto size = static_cast<std::uint32_t>(prog.inst.size());
  // Index 0 is reserved for the fail instruction, which is what lets a target of 0 mean "no next
  // instruction" in the checks below. The size is tested first so that inst[0] exists.
  if (size == 0 || prog.inst[0].op != InstOp::Fail) return "inst[0] is not fail";
  // A start of 0 passes: it is how a program that can match nothing looks, such as the one for
  // `[^\x00-\x{10FFFF}]`.
  if (prog.start < 0 || static_cast<std::uint32_t>(prog.start) >= size) return "start out of range";
  // Slots come in pairs and the first pair belongs to the whole match, hence at least two and an
  // even count. This must hold before numCap / 2 is used as the size of the counters.
  if (prog.numCap < 2 || prog.numCap % 2 != 0) return "bad numCap";
  std::vector<int> opens(static_cast<std::size_t>(prog.numCap / 2), 0);
  std::vector<int> closes(opens.size(), 0);
  const std::vector<bool> reachable = Reachable(prog);
  for (std::uint32_t pc = 0; pc < size; ++pc) {
    const Inst& i = prog.inst[pc];
    const std::string at = " at " + std::to_string(pc);
    if (i.out >= size) return "out of range" + at;
    // Both branches of an Alt must lead somewhere, even when the Alt itself is unreachable; for
    // other instructions a target of 0 is refused only if they can be reached.
    if (i.op == InstOp::Alt && (i.arg == 0 || i.arg >= size || i.out == 0)) return "bad alt" + at;
    const bool continues = reachable[pc] && i.op != InstOp::Match && i.op != InstOp::Fail;
    if (continues && i.out == 0) return "no next instruction" + at;
    switch (i.op) {
      case InstOp::Capture:
        if (i.arg < 2 || i.arg >= static_cast<std::uint32_t>(prog.numCap)) return "bad slot" + at;
        // An even slot opens group arg / 2 and an odd one closes it, so slots 2 and 3 both count
        // for group 1. These are counts and not flags because an expanded repetition may hold
        // several copies of a group.
        ++(i.arg % 2 == 0 ? opens : closes)[i.arg / 2];
        break;
      case InstOp::Rune1:
        // The low bit of arg asks for case folding, which a Rune1 must not need: it stands for
        // exactly one character.
        if (i.runes.size() != 1 || (i.arg & 1) != 0) return "bad rune1" + at;
        break;
      case InstOp::RuneAny:
        if (i.runes != std::vector<Rune>{0, MaxRune}) return "bad any" + at;
        break;
      case InstOp::RuneAnyNotNL:
        // The two ranges leave out 10, the newline, and nothing else.
        if (i.runes != std::vector<Rune>{0, 9, 11, MaxRune}) return "bad anynotnl" + at;
        break;
      case InstOp::Rune:
        // A Rune with a single rune is a folded character, not a range. It must have another case
        // to fold to; one without, like the `1` of `(?i)1`, belongs in a Rune1.
        if (i.runes.size() == 1) {
          if (i.arg != 1 || unicode::SimpleFold(i.runes[0]) == i.runes[0]) return "bad fold" + at;
          break;
        }
        // Any other list is made of low and high ends in turn. Refusing an odd length here keeps
        // the k + 1 below inside the list.
        if (i.arg != 0 || i.runes.empty() || i.runes.size() % 2 != 0) return "bad ranges" + at;
        for (std::size_t k = 0; k < i.runes.size(); k += 2) {
          if (i.runes[k] > i.runes[k + 1]) return "inverted range" + at;
          // Each range must begin after the previous one ends, the order a halving search depends
          // on. Ranges that merely touch, such as a-c and d-f, are accepted.
          if (k > 0 && i.runes[k] <= i.runes[k - 1]) return "overlapping ranges" + at;
        }
        break;
      default:
        break;
    }
  }
  // Compares the totals of each group over the whole program, unreachable instructions included;
  // the order of opens and closes is not looked at.
  if (opens != closes) return "unpaired capture";
  return "";
}

// Parses, simplifies and compiles `pattern`; the parse must succeed.
std::optional<Prog> ProgramOf(const std::string& pattern, std::uint16_t flags = Perl) {
  auto tree = Parse(pattern, flags);
  if (!tree) {
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and the caller gets nullopt to test before going on.
    ADD_FAILURE() << "pattern /" << pattern << "/: " << tree.error().Text();
    return std::nullopt;
  }
  return Compile(Simplify(*tree, tree->root));
}

// Pins the exact instruction numbering as well as the shape, so a compiler change that only
// reorders instructions fails here too. In a dump the star marks the start, and an Alt's out is
// the branch it prefers: `a*` has out=1 arg=3, trying the character first, while `a*?` has out=3
// arg=1, trying to leave first.
TEST(CompileTest, ProgramShapes) {
  struct Row {
    std::string pattern;
    std::uint16_t flags;
    std::string dump;
  };
  // The two `^a$` rows differ only in OneLine: with it the empty-width instructions carry 4 and 8,
  // the ends of the text, and without it 1 and 2, the ends of a line.
  const std::vector<Row> rows = {
      {"a", Perl, "0 fail out=0 arg=0\n1* rune1 out=2 arg=0 'a'\n2 match out=0 arg=0\n"},
      {"abc", Perl,
       "0 fail out=0 arg=0\n1* rune1 out=2 arg=0 'a'\n2 rune1 out=3 arg=0 'b'\n"
       "3 rune1 out=4 arg=0 'c'\n4 match out=0 arg=0\n"},
      {"a|b|c", Perl,
       "0 fail out=0 arg=0\n1 rune1 out=6 arg=0 'a'\n2 rune1 out=6 arg=0 'b'\n"
       "3 rune1 out=6 arg=0 'c'\n4 alt out=2 arg=3\n5* alt out=1 arg=4\n6 match out=0 arg=0\n"},
      {"a*", Perl,
       "0 fail out=0 arg=0\n1 rune1 out=2 arg=0 'a'\n2* alt out=1 arg=3\n3 match out=0 arg=0\n"},
      {"a*?", Perl,
       "0 fail out=0 arg=0\n1 rune1 out=2 arg=0 'a'\n2* alt out=3 arg=1\n3 match out=0 arg=0\n"},
      {"a+?", Perl,
       "0 fail out=0 arg=0\n1* rune1 out=2 arg=0 'a'\n2 alt out=3 arg=1\n3 match out=0 arg=0\n"},
      {"a??", Perl,
       "0 fail out=0 arg=0\n1 rune1 out=3 arg=0 'a'\n2* alt out=3 arg=1\n3 match out=0 arg=0\n"},
      {"(a)", Perl,
       "0 fail out=0 arg=0\n1 rune1 out=3 arg=0 'a'\n2* cap out=1 arg=2\n3 cap out=4 arg=3\n"
       "4 match out=0 arg=0\n"},
      // The outer star's body can match empty: ((a*)+)?, with its own loop Alt.
      {"(a*)*", Perl,
       "0 fail out=0 arg=0\n1 rune1 out=2 arg=0 'a'\n2 alt out=1 arg=4\n3 cap out=2 arg=2\n"
       "4 cap out=5 arg=3\n5 alt out=3 arg=7\n6* alt out=3 arg=7\n7 match out=0 arg=0\n"},
      {"(a*)*?", Perl,
       "0 fail out=0 arg=0\n1 rune1 out=2 arg=0 'a'\n2 alt out=1 arg=4\n3 cap out=2 arg=2\n"
       "4 cap out=5 arg=3\n5 alt out=7 arg=3\n6* alt out=7 arg=3\n7 match out=0 arg=0\n"},
      {"(?i)k", Perl, "0 fail out=0 arg=0\n1* rune out=2 arg=1 'K'\n2 match out=0 arg=0\n"},
      {"(?i)1", Perl, "0 fail out=0 arg=0\n1* rune1 out=2 arg=0 '1'\n2 match out=0 arg=0\n"},
      {".", Perl,
       "0 fail out=0 arg=0\n1* anynotnl out=2 arg=0 0x0-0x9 0xb-0x10ffff\n2 match out=0 arg=0\n"},
      {"[^\\n]", Perl,
       "0 fail out=0 arg=0\n1* anynotnl out=2 arg=0 0x0-0x9 0xb-0x10ffff\n2 match out=0 arg=0\n"},
      {"(?s).", Perl, "0 fail out=0 arg=0\n1* any out=2 arg=0 0x0-0x10ffff\n2 match out=0 arg=0\n"},
      {"^a$", Perl,
       "0 fail out=0 arg=0\n1* empty out=2 arg=4\n2 rune1 out=3 arg=0 'a'\n3 empty out=4 arg=8\n"
       "4 match out=0 arg=0\n"},
      {"^a$", Perl & ~OneLine,
       "0 fail out=0 arg=0\n1* empty out=2 arg=1\n2 rune1 out=3 arg=0 'a'\n3 empty out=4 arg=2\n"
       "4 match out=0 arg=0\n"},
      {"[a-c]", Perl, "0 fail out=0 arg=0\n1* rune out=2 arg=0 'a'-'c'\n2 match out=0 arg=0\n"},
      {"a{2,3}", Perl,
       "0 fail out=0 arg=0\n1* rune1 out=2 arg=0 'a'\n2 rune1 out=4 arg=0 'a'\n"
       "3 rune1 out=5 arg=0 'a'\n4 alt out=3 arg=5\n5 match out=0 arg=0\n"},
      {"(a){0}", Perl, "0 fail out=0 arg=0\n1* nop out=2 arg=0\n2 match out=0 arg=0\n"},
      {"[^\\x00-\\x{10FFFF}]", Perl, "0* fail out=0 arg=0\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("pattern /" + row.pattern + "/ flags " + std::to_string(row.flags));
    const std::optional<Prog> prog = ProgramOf(row.pattern, row.flags);
    if (prog) {
      EXPECT_EQ(Dump(*prog), row.dump);
    }
  }
}

// Patterns built from every atom under one or two operators, and pairs of
// them side by side and as alternatives.
std::vector<std::string> GeneratedPatterns() {
  // Besides plain characters there are atoms that match only the empty string and one that matches
  // nothing, so that the wrappers produce loops over nullable bodies and parts that can never
  // match.
  const std::vector<std::string> atoms = {
      "a",   "(?i)k", ".",  "(?s).", "[a-c]", "[^a]", "^",          "$",
      "\\b", "",      "(a)", "\\x{10FFFF}", "(?i)[a-z]", "[^\\x00-\\x{10FFFF}]", "(?m)^",
  };
  const std::vector<std::string> wrappers = {
      "(?:X)*",  "(?:X)+",  "(?:X)?",     "(?:X)*?", "(?:X)+?", "(?:X)??",  "(?:X){0}",
      "(?:X){2}", "(?:X){1,3}", "(?:X){2,}?", "(X)",     "(?P<n>X)", "(?:X|b)",
  };
  // Puts x in place of the wrapper's first X. As the wrappers enclose X in a group, a flag such as
  // `(?i)` inside x ends with that group and does not reach what is appended later.
  auto wrap = [](const std::string& wrapper, const std::string& x) {
    const std::size_t at = wrapper.find('X');
    return wrapper.substr(0, at) + x + wrapper.substr(at + 1);
  };
  std::vector<std::string> once;
  for (const std::string& atom : atoms) {
    for (const std::string& w : wrappers) once.push_back(wrap(w, atom));
  }
  // A copy, so that all can grow while the loops below still read once.
  std::vector<std::string> all = once;
  for (const std::string& x : once) {
    for (const std::string& w : wrappers) all.push_back(wrap(w, x));
  }
  for (std::size_t i = 0; i < once.size(); ++i) {
    for (std::size_t k = 0; k < 10; ++k) {
      // There are 15 atoms under 13 wrappers, 195 entries with each atom's wrappers side by side.
      // A step of 13 therefore keeps the wrapper and changes the atom, and i * 7 changes the
      // wrapper from one i to the next. For i = 1 the partners are entries 7, 20, 33 and so on:
      // `(?:X){2}` around ten different atoms.
      const std::string& y = once[(i * 7 + k * 13) % once.size()];
      all.push_back(once[i] + y);
      all.push_back(once[i] + "|" + y);
    }
  }
  return all;
}

TEST(CompileTest, EveryProgramKeepsItsShape) {
  for (const std::string& pattern : GeneratedPatterns()) {
    SCOPED_TRACE("pattern /" + pattern + "/");
    auto tree = Parse(pattern, Perl);
    ASSERT_TRUE(tree.has_value()) << tree.error().Text();
    const Node* simplified = Simplify(*tree, tree->root);
    const std::string tree_dump = DumpTree(simplified);
    // Compile is given only trees whose counted repetitions Simplify has already expanded.
    EXPECT_EQ(tree_dump.find("rep{"), std::string::npos) << tree_dump;
    const Prog prog = Compile(simplified);
    ASSERT_EQ(ShapeViolation(prog), "") << Dump(prog);
    // Measured on the simplified tree, the one Compile was given, and not on the pattern. The
    // added one is the whole match, which has a pair of slots but no Capture node.
    EXPECT_EQ(prog.numCap, 2 * (MaxCap(simplified) + 1));
    // Checked in both directions: a program starts at the fail instruction exactly when its start
    // condition can never hold.
    EXPECT_EQ(StartCondition(prog) == EmptyImpossible, prog.start == 0);
  }
}

TEST(CompileTest, ProgramsStayWithinTheParsersSizeBound) {
  // The parser refuses trees whose estimated program exceeds the bound; the
  // largest accepted alternation of a construct that the compiler expands
  // the most (nullable star bodies, optional copies) must fit.
  const std::string unit = "((a*)*){0,1000}";
  auto alternation = [&](int n) {
    std::string pattern = unit;
    for (int i = 1; i < n; ++i) pattern += "|" + unit;
    return pattern;
  };
  // The search keeps accepted at a count that parses and refused at one that does not. The two
  // assertions establish this for 1 and 1000, and the loop halves the gap until the counts are
  // neighbours, leaving the largest accepted one.
  int accepted = 1;
  int refused = 1000;
  ASSERT_TRUE(Parse(alternation(accepted), Perl).has_value());
  ASSERT_FALSE(Parse(alternation(refused), Perl).has_value());
  while (refused - accepted > 1) {
    const int mid = (accepted + refused) / 2;
    (Parse(alternation(mid), Perl).has_value() ? accepted : refused) = mid;
  }
  const std::optional<Prog> prog = ProgramOf(alternation(accepted));
  ASSERT_TRUE(prog.has_value());
  EXPECT_LE(prog->inst.size(), static_cast<std::size_t>(MaxProgramSize));
  // The lower bound shows that the parser's estimate is close as well as sufficient: an estimate
  // far too high would refuse patterns early and leave this program small.
  EXPECT_GT(prog->inst.size(), static_cast<std::size_t>(MaxProgramSize) * 3 / 4);
}

TEST(CompileTest, EmptyLanguageDropsOut) {
  // The compiler on its own (no simplification) must cope with NoMatch
  // anywhere: a concatenation holding it fails, an alternation drops it.
  TreeBuilder b;
  Node* fail = b.tree.make(Op::NoMatch);
  // The NoMatch comes last, after a literal and a group that could match by themselves, so the
  // whole concatenation has to be given up, not just its end.
  Node* dead = b.Of(Op::Concat, {b.Lit("xy"), b.Cap(1, b.Lit("z")), fail});
  Prog prog = Compile(b.Of(Op::Alternate, {dead, b.Lit("a"), b.Of(Op::Concat, {fail})}));
  EXPECT_EQ(ShapeViolation(prog), "");
  // With both dead alternatives dropped no choice is left, so the program starts directly at the
  // character and not at an Alt.
  EXPECT_EQ(prog.inst[static_cast<std::size_t>(prog.start)].op, InstOp::Rune1);
  EXPECT_EQ(prog.inst[static_cast<std::size_t>(prog.start)].runes, std::vector<Rune>{'a'});

  Prog none = Compile(b.Of(Op::Concat, {b.Lit("a"), fail}));
  EXPECT_EQ(none.start, 0);
  EXPECT_EQ(StartCondition(none), EmptyImpossible);
  EXPECT_EQ(ShapeViolation(none), "");
}

TEST(CompileTest, RepetitionsOfTheEmptyLanguage) {
  struct Row {
    Op op;
    bool matchesEmpty;  // x* and x? of nothing still match the empty string
  };
  const std::vector<Row> rows = {{Op::Star, true}, {Op::Quest, true}, {Op::Plus, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.op));
    TreeBuilder b;
    Prog prog = Compile(b.Of(row.op, {b.tree.make(Op::NoMatch)}));
    EXPECT_EQ(ShapeViolation(prog), "");
    // A star or a quest can take its body zero times and still succeed, whereas a plus needs one
    // pass through a body that has none.
    EXPECT_EQ(StartCondition(prog) != EmptyImpossible, row.matchesEmpty);
    // For the star and the quest the empty prefix is the entire match, hence complete; a program
    // that cannot match has no complete prefix.
    EXPECT_EQ(ComputeLiteralPrefix(prog).complete, row.matchesEmpty);
  }
}

TEST(CompileTest, DeepTreesCompileWithoutRecursion) {
  // Far deeper than the parser allows, so a recursive walk would overflow
  // the stack (or be caught by the sanitizers).
  constexpr int Depth = 100000;
  TreeBuilder b;
  Node* node = b.Lit("a");
  for (int i = 0; i < Depth; ++i) {
    // Even steps add a group and odd ones a literal, 50000 of each. Groups are numbered from the
    // innermost out, from 1 at i = 0 to 50000 at i = 99998.
    node = i % 2 == 0 ? b.Cap(1 + i / 2, node) : b.Of(Op::Concat, {b.Lit("b"), node});
  }
  Prog prog = Compile(Simplify(b.tree, node));
  EXPECT_EQ(ShapeViolation(prog), "");
  EXPECT_EQ(prog.numCap, 2 * (Depth / 2 + 1));
  // b...b then a: the prefix sees through every group marker.
  const LiteralPrefixInfo prefix = ComputeLiteralPrefix(prog);
  EXPECT_EQ(prefix.prefix, std::string(Depth / 2, 'b') + "a");
  EXPECT_TRUE(prefix.complete);
}

TEST(CompileTest, CountedRepetitionsShareTheirBody) {
  // ((a{10}){10}){10}: the simplified tree holds one copy of each level,
  // shared; the program holds all thousand characters.
  TreeBuilder b;
  Node* node = b.Lit("a");
  for (int i = 0; i < 3; ++i) {
    // Each round wraps the previous node, so the character count goes 10, 100, 1000 while the tree
    // built here gains one node a round.
    node = b.Of(Op::Repeat, {node});
    node->min = 10;
    node->max = 10;
  }
  Prog prog = Compile(Simplify(b.tree, node));
  EXPECT_EQ(ShapeViolation(prog), "");
  EXPECT_EQ(ComputeLiteralPrefix(prog).prefix, std::string(1000, 'a'));
  // One instruction for each character, plus the fail at index 0 and the final match.
  EXPECT_EQ(prog.inst.size(), 1000u + 2);
}

TEST(ProgTest, MatchRuneOnFoldedSingleRunes) {
  struct Row {
    Rune rune;
    std::uint32_t arg;
    Rune c;
    bool want;
  };
  // The runes k, K and 0x212A all fold to one another, as do 0x3A3, 0x3C2 and 0x3C3, so trying a
  // single other case is not enough. The same pairs with arg 0 must fail, and j, l and 0x3C4 are
  // neighbours that fold to none of them.
  const std::vector<Row> rows = {
      {'k', 1, 'k', true},     {'k', 1, 'K', true},     {'k', 1, 0x212A, true},
      {'K', 1, 0x212A, true},  {0x212A, 1, 'k', true},  {'k', 1, 'j', false},
      {'k', 1, 'l', false},    {'k', 0, 'k', true},     {'k', 0, 'K', false},
      {'k', 0, 0x212A, false}, {0x3A3, 1, 0x3C2, true}, {0x3C3, 1, 0x3C2, true},
      {0x3C3, 1, 0x3C4, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.rune) + " arg " + std::to_string(row.arg) + " c " +
                 std::to_string(row.c));
    EXPECT_EQ(MatchRune(Inst{InstOp::Rune, 0, row.arg, {row.rune}}, row.c), row.want);
  }
}

TEST(ProgTest, MatchRuneOnRangeListsAgreesWithPlainSearch) {
  // Short lists, lists of exactly five pairs and longer ones, where the
  // halving search takes over after the first five.
  const std::vector<std::vector<Rune>> lists = {
      {'a', 'a'},
      {'0', '9', 'A', 'Z', 'a', 'z'},
      {10, 20, 30, 40, 50, 60, 70, 80, 90, 100},
      {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120},
      {2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14, 16, 16, 18, 18, 20, 30, 40, 50, 60, 60},
      {0, 0, 5, 9, 11, 11, 13, 13, 20, 25, 27, 29, 31, 31, 33, 40, 42, 42, 44, MaxRune},
  };
  for (const std::vector<Rune>& runes : lists) {
    const Inst inst{InstOp::Rune, 0, 0, runes};
    // Starts below the first valid rune and runs past 122, the highest range end other than
    // MaxRune, so each end is tried from both sides.
    for (Rune c = -1; c <= 130; ++c) {
      bool want = false;
      // The reference answer tests every pair, both ends inclusive, and relies on no order among
      // them.
      for (std::size_t k = 0; k < runes.size(); k += 2) want = want || (runes[k] <= c && c <= runes[k + 1]);
      ASSERT_EQ(MatchRune(inst, c), want) << "list of " << runes.size() / 2 << " pairs, c=" << c;
    }
    // The loop stops far short of MaxRune, so the top of the range is tried separately. In sorted
    // ranges only the last end can reach it.
    const bool lastHoldsMax = runes.back() == MaxRune;
    EXPECT_EQ(MatchRune(inst, MaxRune), lastHoldsMax);
  }
}

TEST(ProgTest, RuneListsKeepTheirRunesThroughCopiesAndMoves) {
  // Empty, inline (one or two runes) and heap lists, each copied and moved
  // into lists of every other size, and back.
  const std::vector<std::vector<Rune>> lists = {
      {}, {'a'}, {'a', 'z'}, {'0', '9', 'a'}, {1, 2, 3, 4, 5, 6, MaxRune}};
  for (const std::vector<Rune>& from : lists) {
    for (const std::vector<Rune>& onto : lists) {
      SCOPED_TRACE(std::to_string(from.size()) + " onto " + std::to_string(onto.size()));
      const RuneList source(from);
      RuneList copied(onto);
      copied = source;
      EXPECT_EQ(copied, from);
      EXPECT_EQ(source, from);
      RuneList moved(onto);
      // A second copy to move from, so that source stays intact.
      RuneList taken(source);
      moved = std::move(taken);
      EXPECT_EQ(moved, from);
      EXPECT_TRUE(taken.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
      RuneList constructed(std::move(moved));
      EXPECT_EQ(constructed, from);
      EXPECT_EQ(std::vector<Rune>(constructed), from);
      const RuneList& itself = constructed;
      constructed = itself;  // assigning a list to itself keeps its runes
      EXPECT_EQ(constructed, from);
    }
  }
  // A program's instructions keep their runes as the program grows and is
  // copied.
  Prog prog;
  for (Rune r = 0; r < 100; ++r) {
    // Even runes get two-rune lists, kept inline, and odd ones four-rune lists on the heap; 3
    // gives {3, 3, 200, 300}. The growing vector relocates both kinds several times.
    prog.inst.push_back(Inst{InstOp::Rune, 0, 0, r % 2 == 0 ? RuneList{r, r} : RuneList{r, r, 200, 300}});
  }
  const Prog copy = prog;
  for (Rune r = 0; r < 100; ++r) {
    const RuneList want = r % 2 == 0 ? RuneList{r, r} : RuneList{r, r, 200, 300};
    // Checking the copy is enough for both steps, since runes damaged while the program grew would
    // be copied along.
    EXPECT_EQ(copy.inst[static_cast<std::size_t>(r)].runes, want) << r;
  }
}

TEST(ProgTest, DumpFormatsRunesAndMarksTheStart) {
  Prog prog;
  // Dump prints what it is given without checking the shape: the ranges here are not sorted and
  // group 1 is never closed. The quote character appears as 0x27 where letters appear in quotes,
  // and 17 is the two empty-width flags combined.
  prog.inst = {
      Inst{InstOp::Fail, 0, 0, {}},
      Inst{InstOp::Rune, 2, 0, {'a', 'c', '\'', '\'', 0xE9, 0x10FFFF}},
      Inst{InstOp::Capture, 3, 2, {}},
      Inst{InstOp::EmptyWidth, 4, EmptyBeginLine | EmptyWordBoundary, {}},
      Inst{InstOp::Match, 0, 0, {}},
  };
  prog.start = 1;
  EXPECT_EQ(Dump(prog),
            "0 fail out=0 arg=0\n"
            "1* rune out=2 arg=0 'a'-'c' 0x27-0x27 0xe9-0x10ffff\n"
            "2 cap out=3 arg=2\n"
            "3 empty out=4 arg=17\n"
            "4 match out=0 arg=0\n");
}

}  // namespace
}  // namespace regexp::detail

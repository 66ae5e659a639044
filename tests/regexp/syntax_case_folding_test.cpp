// Case folding: case-insensitive literals and every kind of class under (?i),
// closed under the Unicode simple-folding orbits, checked on the parsed tree,
// on the compiled instruction, and for every code point against the rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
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

TEST(SyntaxCaseFolding, Literals) {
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

TEST(SyntaxCaseFolding, Members) {
  constexpr Rune Kelvin = 0x212A;
  constexpr Rune LongS = 0x17F;
  constexpr Rune Micro = 0xB5;
  constexpr Rune CapitalMu = 0x39C;
  constexpr Rune SmallMu = 0x3BC;
  constexpr Rune CapitalSigma = 0x3A3;
  constexpr Rune SmallSigma = 0x3C3;
  constexpr Rune FinalSigma = 0x3C2;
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
      {"(?i)[a-c]", Perl, {'A', 'B', 'C', 'a'}, {'d'}},
      {"(?i)[a-j]", Perl, {'A', 'J'}, {'k', 'K', Kelvin}},
      {"(?i)[^k]", Perl, {'a', 'j', 'l', 'L', '\n'}, {'k', 'K', Kelvin}},
      {"(?i)[^k]", PerlNoClassNL, {'j'}, {'k', 'K', Kelvin, '\n'}},
      {"(?i)[^s\xCE\xBC]", Perl, {'t'}, {'s', 'S', LongS, Micro, CapitalMu, SmallMu}},
      {"[k]", Perl, {'k'}, {'K', Kelvin}},
      {"[\\x{212A}]", Perl, {Kelvin}, {'k', 'K'}},
      {"[kK]", Perl, {'k', 'K'}, {Kelvin}},
      // POSIX, Perl and Unicode classes.
      {"(?i)[[:upper:]]", Perl, {'a', 'z', 'A', LongS, Kelvin}, {'1', 0xE9}},
      {"(?i)[[:lower:]]", Perl, {'A', 'Z', LongS, Kelvin}, {'1'}},
      {"(?i)[^[:lower:]]", Perl, {'1', '\n', 0xE9}, {'a', 'A', LongS, Kelvin}},
      {"(?i)[[:^upper:]]", Perl, {'1'}, {'a', 'A', LongS, Kelvin}},
      {"(?i)[[:^lower:]]", Perl, {'1'}, {'a', 'A', Kelvin}},
      {"(?i)[[:word:]]", Perl, {'_', LongS, Kelvin}, {'-'}},
      {"(?i)\\w", Perl, {'a', 'K', LongS, Kelvin}, {'-'}},
      {"(?i)\\W", Perl, {'-', 0x180}, {'k', 'K', Kelvin, 's', LongS}},
      {"(?i)\\p{Lu}", Perl, {'a', SmallSigma, FinalSigma, Micro, LongS}, {'1'}},
      {"(?i)\\p{Ll}", Perl, {'A', Kelvin, CapitalSigma}, {'1'}},
      {"(?i)\\P{Lu}", Perl, {'1'}, {'a', 'A', SmallSigma, Micro}},
      {"(?i)\\PL", Perl, {'1'}, {'a', 0x345}},
      {"(?i)\\p{Greek}", Perl, {0x3B1, Micro}, {'a'}},
      {"(?i)\\P{Greek}", Perl, {'a'}, {0x3B1, Micro}},
      {"(?i)[\\p{Lu}\\d]", Perl, {'a', '1'}, {'-'}},
  });
  // A case-insensitive literal stands for its orbit as one folded rune.
  struct ShapeRow {
    std::string pattern;
    InstOp op;
    std::uint32_t arg;
  };
  const std::vector<ShapeRow> shapes = {
      {"(?i)k", InstOp::Rune, 1},  {"(?i)[kK\\x{212A}]", InstOp::Rune, 1},
      {"(?i)1", InstOp::Rune1, 0}, {"(?i)[1]", InstOp::Rune1, 0},
      {"k", InstOp::Rune1, 0},     {"[kK\\x{212A}]", InstOp::Rune, 0},
  };
  for (const ShapeRow& row : shapes) {
    auto re = FullCompile(row.pattern, Perl, false);
    ASSERT_TRUE(re.has_value()) << row.pattern;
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
TEST(SyntaxCaseFolding, ClosesEveryClass) {
  struct Row {
    std::string positive;  // the class as written, without negation
    std::string negated;   // the same class negated; empty when not tried
  };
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
  auto add = [&](Rune c) {
    std::vector<Rune> others;
    for (Rune r = unicode::SimpleFold(c); r != c; r = unicode::SimpleFold(r)) others.push_back(r);
    runes.emplace_back(c, std::move(others));
  };
  for (Rune c = 0; c < 0x20000; ++c) add(c);
  for (Rune c = 0x10FF00; c <= MaxRune; ++c) add(c);
  // The instruction a one-class pattern starts with.
  auto classInst = [](const std::string& pattern) -> std::optional<Inst> {
    auto re = FullCompile(pattern, Perl, false);
    if (!re) return std::nullopt;
    const Prog& prog = regexp::detail::RecordOf(*(*re)).prog;
    const Inst& inst = prog.inst[static_cast<std::size_t>(prog.start)];
    if (!Consumes(inst.op)) return std::nullopt;
    return inst;
  };
  for (const Row& row : rows) {
    const std::optional<Inst> plain = classInst(row.positive);
    const std::optional<Inst> folded = classInst("(?i)" + row.positive);
    const std::optional<Inst> foldedNegated =
        row.negated.empty() ? std::nullopt : classInst("(?i)" + row.negated);
    ASSERT_TRUE(plain && folded) << row.positive;
    ASSERT_TRUE(row.negated.empty() || foldedNegated) << row.negated;
    int wrong = 0;
    for (const auto& [c, others] : runes) {
      bool want = MatchRune(*plain, c);
      for (Rune r : others) want = want || MatchRune(*plain, r);
      if (MatchRune(*folded, c) != want && ++wrong <= 5) {
        ADD_FAILURE() << "(?i)" << row.positive << " at U+" << std::hex << c << ": want " << want;
      }
      if (foldedNegated && MatchRune(*foldedNegated, c) == want && ++wrong <= 5) {
        ADD_FAILURE() << "(?i)" << row.negated << " at U+" << std::hex << c << ": want " << !want;
      }
    }
  }
}

}  // namespace
}  // namespace regexp::detail

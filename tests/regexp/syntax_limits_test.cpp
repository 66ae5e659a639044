// The limits that keep hostile patterns from exhausting stack or memory
// (nesting depth, program size), long runs of one construct, and the shape of
// whatever parses or compiles from short and random patterns.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Regexp/record.h"
#include "Regexp/regexp.h"
#include "Regexp/syntax/parse.h"
#include "Regexp/syntax/prog.h"
#include "parse_support.h"

namespace regexp::detail {
namespace {

using namespace test_support;

// Each kind of nesting at the deepest allowed level and one past it.
TEST(SyntaxLimits, NestingDepth) {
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
    const int limit = twoLevels ? 500 : 1000;
    const std::string deepest = Repeated(row.open, limit) + "x" + Repeated(row.close, limit);
    const std::string tooDeep =
        Repeated(row.open, limit + 1) + "x" + Repeated(row.close, limit + 1);
    auto ok = FullCompile(deepest, Perl, false);
    EXPECT_TRUE(ok.has_value()) << row.open << " x " << limit << ": " << ok.error().Text();
    ExpectErrors({{tooDeep, Perl, ErrorCode::NestingDepth, tooDeep}});
  }
}

TEST(SyntaxLimits, NestingDepthOfMixedShapes) {
  const std::string stars1001 = "a" + Repeated("*", 1001);
  const std::string alternations = Repeated("(a|", 600) + Repeated(")", 600);
  const std::string starredGroups = Repeated("(", 1000) + "a" + Repeated(")", 1000) + "*";
  const std::string opens = Repeated("(", 100000);
  const std::string manyStars = "a" + Repeated("*", 100000);
  ExpectErrors({
      {stars1001, PosixOnly, ErrorCode::NestingDepth, stars1001},
      {alternations, Perl, ErrorCode::NestingDepth, alternations},
      {starredGroups, Perl, ErrorCode::NestingDepth, starredGroups},
      {opens, Perl, ErrorCode::NestingDepth, opens},
      {manyStars, PosixOnly, ErrorCode::NestingDepth, manyStars},
  });
  const std::vector<std::pair<std::string, std::uint16_t>> deepest = {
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

TEST(SyntaxLimits, TooLarge) {
  // Each [a-z]{1000} costs about a thousand instructions.
  const std::string tooManyInsts = CountedClasses("[a-z]{1000}", 1100);
  // \pL holds several hundred ranges; two thousand copies hold over a million.
  const std::string tooManyRanges = "\\pL{1000}\\pL{1000}";
  const std::string foldedRanges = "(?i)" + Repeated("\\p{Greek}", 40000);
  // 100,000 separate ranges in one class, written out a hundred times.
  std::string wideBracket = "[";
  for (int i = 0; i < 100000; ++i) {
    char escape[16];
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
  for (const std::string& pattern : {CountedClasses("[a-z]{1000}", 900), std::string("\\pL{1000}"),
                                     wideBracket.substr(0, wideBracket.size() - 5)}) {
    auto tree = Parse(pattern, Perl);
    EXPECT_TRUE(tree.has_value()) << Shown(pattern) << ": " << tree.error().Text();
  }
}

// Long runs of one construct: each gives its value or its error without
// exhausting the stack. Runs that fail do so early and stay long; runs that
// compile are shorter, as their programs grow with them.
TEST(SyntaxLimits, LongRunsOfOneConstruct) {
  constexpr int N = 100000;
  constexpr int Compiling = 20000;
  struct Row {
    std::string pattern;
    std::optional<ErrorCode> code;  // nothing: compiles
  };
  // ((((x{2}){2}){2})...): the counts multiply past the limit at ten levels.
  std::string counted = "x";
  for (int i = 0; i < 12; ++i) counted = "(" + counted + "){2}";
  const std::vector<Row> rows = {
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
    if (!row.code) {
      EXPECT_TRUE(re.has_value()) << Shown(row.pattern) << ": " << re.error().Text().substr(0, 80);
      continue;
    }
    ASSERT_FALSE(re.has_value()) << Shown(row.pattern);
    EXPECT_EQ(re.error().Code, *row.code)
        << Shown(row.pattern) << ": " << re.error().Text().substr(0, 80);
  }
}

// Random patterns, over metacharacters and over raw bytes: whatever the
// outcome, an error's fragment is a piece of the pattern and a program
// keeps the shape the matching machine relies on.
TEST(SyntaxLimits, RandomPatterns) {
  const std::string alphabet = "a(|)*?+[]^-$\\{}1,:.dPpQEiks<>=xL";
  std::mt19937 rng(20240611);
  for (int round = 0; round < 20000; ++round) {
    std::string pattern;
    const int length = static_cast<int>(rng() % 24);
    for (int i = 0; i < length; ++i) {
      pattern +=
          round % 4 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
    }
    auto re = FullCompile(pattern, Perl, false);
    if (!re) {
      EXPECT_NE(pattern.find(re.error().Expr), std::string::npos)
          << "/" << pattern << "/: " << re.error().Text();
      continue;
    }
    const Prog& prog = regexp::detail::RecordOf(*(*re)).prog;
    ASSERT_FALSE(prog.inst.empty()) << pattern;
    EXPECT_EQ(prog.inst[0].op, InstOp::Fail) << pattern;
    ASSERT_GE(prog.start, 0) << pattern;
    ASSERT_LT(static_cast<std::size_t>(prog.start), prog.inst.size()) << pattern;
    for (const Inst& inst : prog.inst) {
      EXPECT_LT(inst.out, prog.inst.size()) << pattern;
      if (inst.op == InstOp::Alt) {
        EXPECT_LT(inst.arg, prog.inst.size()) << pattern;
      }
    }
  }
}

// The shape rules every node of a parsed tree must follow; empty when it does.
std::string NormalFormViolation(const Node* node) {
  constexpr std::uint16_t kKnownFlags = Perl | FoldCase | DotNL | NonGreedy | WasDollar;
  if (node->flags & ~kKnownFlags) return "unknown flag bits";
  const bool repetition = node->op == Op::Star || node->op == Op::Plus || node->op == Op::Quest ||
                          node->op == Op::Repeat;
  if ((node->flags & NonGreedy) && !repetition) return "NonGreedy off a repetition";
  if ((node->flags & WasDollar) && node->op != Op::EndText) return "WasDollar off EndText";
  switch (node->op) {
    case Op::Literal:
      return node->runes.empty() ? "empty literal" : "";
    case Op::CharClass:
      if (node->runes.empty() || node->runes.size() % 2 != 0) return "bad class size";
      for (std::size_t i = 0; i < node->runes.size(); i += 2) {
        if (node->runes[i] > node->runes[i + 1]) return "reversed range";
        if (i > 0 && node->runes[i] <= node->runes[i - 1] + 1) return "unmerged ranges";
      }
      return "";
    case Op::Capture:
      if (node->cap < 1) return "capture without number";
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
TEST(SyntaxLimits, EveryShortPatternParsesToNormalForm) {
  const std::string alphabet = "a(|)*?+[]^-\\{}1,:dPiQ";
  std::vector<std::string> patterns{""};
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

TEST(SyntaxLimits, DeepTreesDumpWithoutRecursion) {
  // 1000 nested groups is the deepest a pattern may nest.
  const std::string pattern = std::string(1000, '(') + "a" + std::string(1000, ')');
  auto tree = Parse(pattern, Perl);
  ASSERT_TRUE(tree.has_value()) << tree.error().Text();
  const std::string dump = DumpTree(tree->root);
  EXPECT_TRUE(dump.starts_with("cap{1:cap{2:"));
  EXPECT_TRUE(dump.ends_with("cap{1000:lit{a}" + std::string(1000, '}')));
  EXPECT_EQ(MaxCap(tree->root), 1000);
}

}  // namespace
}  // namespace regexp::detail

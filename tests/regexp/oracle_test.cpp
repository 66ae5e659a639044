// The matching machine against the backtracking oracle under the machine's
// empty-iteration rule: known answers that pin the oracle down, then generated
// cases in both matching modes, every capture position compared
// (VELMORA_ORACLE_SEED and VELMORA_ORACLE_CASES vary the run).
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Regexp/exec.h"
#include "Regexp/record.h"
#include "Regexp/regexp.h"
#include "Regexp/syntax/parse.h"
#include "tests/regexp/oracle/backtrack.h"
#include "tests/regexp/oracle/generate.h"

namespace regexp::oracle {
namespace {

// Each case parses a pattern into a tree for Backtrack and compiles the same pattern with
// FullCompile for the machine, then brings both results to one flat list of capture positions so
// that they can be compared directly. The table tests check the oracle itself, mostly by comparing
// Described text. OracleRun then draws patterns, flags, texts and start positions from a single
// Rng, so the order of its draws decides which cases a seed yields. It collects its counts in a
// Tally, which the last test reads both for differences and for enough useful cases.
constexpr std::uint16_t PerlMultiLine = Perl & ~OneLine;
constexpr std::uint64_t kDefaultSeed = 20240611;
// A case is one text in one matching mode, so a pattern uses up 2 * kTextsPerPattern = 20 of them
// and the default run covers 6000 patterns.
constexpr long kDefaultCases = 120000;
constexpr int kTextsPerPattern = 10;
constexpr int kShownDifferences = 10;

// Start and end are joined by a comma and groups are set apart by two spaces: {0, 2, 0, 1} becomes
// "[0,2  0,1]". The tables compare this text, so a failure shows the positions by group.
std::string Described(const std::vector<int>& caps) {
  std::string out = "[";
  for (std::size_t i = 0; i < caps.size(); ++i) {
    if (i > 0) out += (i % 2 == 0) ? "  " : ",";
    out += std::to_string(caps[i]);
  }
  return out + "]";
}

std::string Described(const BacktrackResult& result) {
  switch (result.outcome) {
    case Outcome::Match:
      return Described(result.caps);
    case Outcome::NoMatch:
      return "no match";
    case Outcome::GaveUp:
      return "gave up";
  }
  // Reached only with a value that none of the cases names; it keeps a return on every path.
  return "?";
}

// Absent captures read "no match", the same words as for Outcome::NoMatch, so both sides of a
// failure message can be read against each other.
std::string Described(const std::optional<std::vector<int>>& caps) {
  return caps ? Described(*caps) : "no match";
}

std::string CaseText(const std::string& pattern, std::uint16_t flags, bool longest,
                     const std::string& text, int pos) {
  // Flags are 16 bits wide, so "0x", four digits and the terminator fit with room to spare.
  char hex[16];
  std::snprintf(hex, sizeof hex, "%#x", static_cast<unsigned>(flags));
  return "/" + Shown(pattern) + "/ flags " + hex + (longest ? " longest" : " first") + " text \"" +
         Shown(text) + "\" from " + std::to_string(pos);
}

// The default rule is EndsLoop, Perl's own, so a test of the machine's behaviour has to pass
// MachineRule explicitly.
BacktrackResult RunOracle(const std::string& pattern, std::uint16_t flags, bool longest,
                          const std::string& text, int pos,
                          EmptyIteration rule = EmptyIteration::EndsLoop,
                          const BacktrackLimits& limits = {}) {
  auto tree = detail::Parse(pattern, flags);
  // An ASSERT macro needs a function returning void, so the failure is recorded with EXPECT and
  // the next line leaves before the missing tree is dereferenced.
  EXPECT_TRUE(tree.has_value()) << Shown(pattern);
  if (!tree) return {};
  return Backtrack(tree->root, text, pos, longest, rule, limits);
}

// The machine's answer with every group, padded to 2 * (groups + 1) as the
// find operations do.
std::optional<std::vector<int>> RunMachine(const Regexp& re, const std::string& text, int pos) {
  auto caps = detail::doExecute(re, nullptr, std::nullopt, text, pos,
                                regexp::detail::RecordOf(re).prog.numCap);
  if (!caps) return std::nullopt;
  // A group that took no part holds -1, and resize fills missing entries with that value: one
  // group gives four entries, as in {0, 1, -1, -1} for (a)|b over "b". Without the padding a
  // shorter list would differ from the oracle's although the positions agree.
  caps->resize(static_cast<std::size_t>(2 * (re.NumSubexp() + 1)), -1);
  return caps;
}

// Answers a Perl-style backtracker must give; they pin down the oracle's
// preference order, capture rules, empty-iteration rule and contexts.
TEST(BacktrackOracleTest, KnownAnswers) {
  struct Row {
    std::string pattern;
    std::uint16_t flags;
    bool longest;
    std::string text;
    // The search starts at this byte, but the text before it still counts as context: from 1 in
    // "ab", neither ^ nor \b matches before the b.
    int pos;
    // Offsets count bytes, not characters, so an x behind a two-byte letter is at 2-3. nullopt
    // means that no match is expected.
    std::optional<std::vector<int>> want;
  };
  // Longest mode stretches the whole match, as when a*? over "aaa" goes from 0-0 to 0-3, but
  // groups still follow the pattern's preferences: (a+?)(a*) covers 0-3 while its first group
  // keeps only 0-1.
  const std::vector<Row> rows = {
      {"", Perl, false, "", 0, {{0, 0}}},
      {"a|ab", Perl, false, "ab", 0, {{0, 1}}},
      {"a|ab", Perl, true, "ab", 0, {{0, 2}}},
      {"a*?", Perl, false, "aaa", 0, {{0, 0}}},
      {"a*?", Perl, true, "aaa", 0, {{0, 3}}},
      {"a*", Perl, false, "baaa", 0, {{0, 0}}},
      {"a+", Perl, false, "baaa", 0, {{1, 4}}},
      {"(a)|b", Perl, false, "b", 0, {{0, 1, -1, -1}}},
      {"(a|)*", Perl, false, "aa", 0, {{0, 2, 2, 2}}},
      {"(a*)*", Perl, false, "b", 0, {{0, 0, 0, 0}}},
      {"(a*)+", Perl, false, "b", 0, {{0, 0, 0, 0}}},
      {"(?:a*|b)*", Perl, false, "abb", 0, {{0, 1}}},
      {"(?:a*|b)*c", Perl, false, "abbc", 0, {{0, 4}}},
      {"(?:(a)|b)*", Perl, false, "ab", 0, {{0, 2, 0, 1}}},
      {"(a|b){2,3}", Perl, false, "abab", 0, {{0, 3, 2, 3}}},
      {"(a|b){2,3}?", Perl, false, "abab", 0, {{0, 2, 1, 2}}},
      {"(a){2}", Perl, false, "ab", 0, std::nullopt},
      {"(a|ab)(c|bcd)(d*)", Perl, false, "abcd", 0, {{0, 4, 0, 1, 1, 4, 4, 4}}},
      {"(a|ab)(c|bcd)(d*)", Perl, true, "abcd", 0, {{0, 4, 0, 1, 1, 4, 4, 4}}},
      {"(a+?)(a*)", Perl, true, "aaa", 0, {{0, 3, 0, 1, 1, 3}}},
      {"(?U)a+", Perl, false, "aaa", 0, {{0, 1}}},
      {"^b", PerlMultiLine, false, "a\nb", 0, {{2, 3}}},
      {"^b", Perl, false, "a\nb", 0, std::nullopt},
      {"^$", PerlMultiLine, false, "a\n", 0, {{2, 2}}},
      {"a$", PerlMultiLine, false, "a\nb", 0, {{0, 1}}},
      {"a$", PerlMultiLine, false, "a\r\nb", 0, std::nullopt},
      {"a$", Perl, false, "a\n", 0, std::nullopt},
      {"\\bx\\b", Perl, false, "\xC3\xA9x\xC3\xA9", 0, {{2, 3}}},
      {"\\Bb", Perl, false, "ab", 1, {{1, 2}}},
      {"\\bb", Perl, false, "ab", 1, std::nullopt},
      {"^", Perl, false, "ab", 1, std::nullopt},
      {".", Perl, false, "\xFF", 0, {{0, 1}}},
      {"\\x{FFFD}", Perl, false, "\xC3", 0, {{0, 1}}},
      {".", Perl, false, "\xC3\xA9", 1, {{1, 2}}},
      {".", Perl, false, "\n", 0, std::nullopt},
      {".", Perl | DotNL, false, "\n", 0, {{0, 1}}},
      {"(?i)k+", Perl, false, "kK\xE2\x84\xAA", 0, {{0, 5}}},
      {"(?i)\xC5\xBF", Perl, false, "S", 0, {{0, 1}}},
      {"(?i)[[:upper:]]", Perl, false, "a", 0, {{0, 1}}},
  };
  for (const Row& row : rows) {
    const BacktrackResult got = RunOracle(row.pattern, row.flags, row.longest, row.text, row.pos);
    const std::string want = row.want ? Described(*row.want) : "no match";
    // A search that gave up is described as "gave up", which equals no expected text, so it fails
    // the row instead of passing for a missing match.
    EXPECT_EQ(Described(got), want)
        << CaseText(row.pattern, row.flags, row.longest, row.text, row.pos);
  }
}

// Where the two empty-iteration rules part, and where they agree; each row
// holds both answers, and the machine must give the MachineRule one.
TEST(BacktrackOracleTest, EmptyIterationRules) {
  struct Row {
    std::string pattern;
    bool longest;
    std::string text;
    // For (a|)* over "aa" the third iteration starts at 2 and matches empty: here the group moves
    // to 2-2, while machineRule keeps 1-2 from the second iteration.
    std::vector<int> endsLoop;
    std::vector<int> machineRule;
  };
  const std::vector<Row> rows = {
      // The empty a* of iteration 2 ends the loop, or dies and lets b in.
      {"(?:a*|b)*", false, "abb", {0, 1}, {0, 3}},
      {"(?:a*|b)*", true, "abb", {0, 3}, {0, 3}},
      {"(?:a*|b)*c", false, "abbc", {0, 4}, {0, 4}},
      // The empty third iteration sets the group, or dies.
      {"(a|)*", false, "aa", {0, 2, 2, 2}, {0, 2, 1, 2}},
      {"(a|){2,}", false, "aa", {0, 2, 2, 2}, {0, 2, 1, 2}},
      {"(a|)*?b", false, "ab", {0, 2, 0, 1}, {0, 2, 0, 1}},
      // An empty first iteration of the loop ends it under both rules.
      {"(|a)+", false, "a", {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"(a*)*", false, "b", {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"(a*)+", false, "b", {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"(a|){2,}", false, "a", {0, 1, 1, 1}, {0, 1, 1, 1}},
      // Counted copies are no loop: after an empty copy the next one runs.
      {"(|a){0,2}b", false, "ab", {0, 2, 1, 1}, {0, 2, 0, 1}},
      // Nested: the second loop iteration dies at a*?'s branch point, which
      // the first one passed at offset 1.
      {"(a*?){2,}?", true, "aa", {0, 2, 1, 2}, {0, 2, 0, 2}},
  };
  for (const Row& row : rows) {
    const std::string where = CaseText(row.pattern, Perl, row.longest, row.text, 0);
    EXPECT_EQ(
        Described(RunOracle(row.pattern, Perl, row.longest, row.text, 0, EmptyIteration::EndsLoop)),
        Described(row.endsLoop))
        << where << " EndsLoop";
    EXPECT_EQ(Described(RunOracle(row.pattern, Perl, row.longest, row.text, 0,
                                  EmptyIteration::MachineRule)),
              Described(row.machineRule))
        << where << " MachineRule";
    auto re = FullCompile(row.pattern, Perl, row.longest);
    // Stops the test here because the next check dereferences twice, first the compile result and
    // then the pointer it holds.
    ASSERT_TRUE(re.has_value()) << where;
    EXPECT_EQ(Described(RunMachine(**re, row.text, 0)), Described(row.machineRule))
        << where << " machine";
  }
}

// Perl's rule tries every path, exponentially many for (a+)+b; MachineRule
// visits each place once per position, as the machine does, so it finishes.
// Both give up on a path deeper than the limit.
TEST(BacktrackOracleTest, GivesUpOnExponentialPaths) {
  // With no b in the text every attempt must fail, and from offset 0 alone the 30 letters can be
  // divided among the iterations of (a+)+ in 2^29 ways, far beyond the 100000 steps allowed below.
  const std::string text = std::string(30, 'a') + "c";
  BacktrackLimits limits;
  limits.steps = 100000;
  EXPECT_EQ(RunOracle("(a+)+b", Perl, false, text, 0, EmptyIteration::EndsLoop, limits).outcome,
            Outcome::GaveUp);
  EXPECT_EQ(RunOracle("(a+)+b", Perl, false, text, 0, EmptyIteration::MachineRule, limits).outcome,
            Outcome::NoMatch);
  // Taking all 30 letters with a* needs a path deeper than 20, so this limit stops even a pattern
  // with no exponential choice.
  limits.depth = 20;
  for (EmptyIteration rule : {EmptyIteration::EndsLoop, EmptyIteration::MachineRule}) {
    EXPECT_EQ(RunOracle("a*", Perl, false, text, 0, rule, limits).outcome, Outcome::GaveUp);
  }
}

TEST(BacktrackOracleTest, RepeatedNullableBodiesAreRecognised) {
  struct Row {
    std::string pattern;
    bool want;
  };
  // A row is true only if a body that can match empty may run more than once: (a|){0,2} counts,
  // (a|)? does not. An assertion such as \b consumes nothing and so counts as empty, but \b(a)
  // must consume its letter.
  const std::vector<Row> rows = {
      {"(a|)*", true},        {"(a*)+", true},    {"(?:(a)|b?)*", true}, {"(?:\\b(a))*", false},
      {"(?:(a)|\\b)+", true}, {"(a|){2,}", true}, {"(a|){0,2}", true},   {"(a|)?", false},
      {"(a|){2}", true},      {"(a)*", false},    {"(a|)b*", false},     {"(?:a(b)?)*", false},
      {"(?:a*|b)*", true},    {"(?:a|)+", true},  {"(?:\\b)*", true},    {"(?:a*)?", false},
  };
  for (const Row& row : rows) {
    auto tree = detail::Parse(row.pattern, Perl);
    ASSERT_TRUE(tree.has_value()) << row.pattern;
    EXPECT_EQ(HasRepeatedNullableBody(tree->root), row.want) << row.pattern;
  }
}

struct Tally {
  long cases = 0;
  long matched = 0;
  // These are included in cases, but add neither to matched nor to differences.
  long gaveUp = 0;
  long nullableBodies = 0;  // cases whose pattern repeats a body that can match empty
  long differences = 0;
};

class OracleRun {
 public:
  explicit OracleRun(std::uint64_t seed) : rng_(seed) {}

  // Lowers the caller's count by two per text, one for each mode, so an odd count ends at -1;
  // loops must test for > 0, not for zero.
  void Pattern(long& remaining) {
    const std::string pattern = GeneratePattern(rng_, Dialect::Velmora);
    const std::uint16_t flags = GenerateFlags(rng_);
    auto tree = detail::Parse(pattern, flags);
    auto first = FullCompile(pattern, flags, false);
    auto longest = FullCompile(pattern, flags, true);
    if (!tree || !first || !longest) {
      ADD_FAILURE() << "generated pattern does not compile: " << Shown(pattern);
      return;
    }
    const bool nullableBody = HasRepeatedNullableBody(tree->root);
    for (int i = 0; i < kTextsPerPattern && remaining > 0; ++i) {
      const std::string text = GenerateText(rng_, Dialect::Velmora);
      // The + 1 lets the start fall at the very end of the text, where only an empty match is
      // possible. Since it is a byte offset, it can also land inside a multi-byte character.
      const int pos = rng_.OneIn(4) ? rng_.Below(static_cast<int>(text.size()) + 1) : 0;
      // Counted once for each of the two Compare calls below, to stay in the same unit as cases.
      if (nullableBody) tally_.nullableBodies += 2;
      Compare(pattern, flags, *tree, **first, false, text, pos);
      Compare(pattern, flags, *tree, **longest, true, text, pos);
      remaining -= 2;
    }
  }

  const Tally& tally() const { return tally_; }

 private:
  void Compare(const std::string& pattern, std::uint16_t flags, const detail::Tree& tree,
               const Regexp& re, bool longest, const std::string& text, int pos) {
    ++tally_.cases;
    const BacktrackResult want =
        Backtrack(tree.root, text, pos, longest, EmptyIteration::MachineRule);
    // Without an oracle answer there is nothing to judge by, so the machine is not run and the
    // case cannot count as a difference.
    if (want.outcome == Outcome::GaveUp) {
      ++tally_.gaveUp;
      return;
    }
    const std::optional<std::vector<int>> got = RunMachine(re, text, pos);
    if (want.outcome == Outcome::Match) ++tally_.matched;
    if (SameAnswer(want, got)) return;
    // The count goes on rising after the tenth message, so the final total is complete while the
    // output stays short.
    if (++tally_.differences <= kShownDifferences) {
      ADD_FAILURE() << CaseText(pattern, flags, longest, text, pos)
                    << "\n  backtracker: " << Described(want)
                    << "\n  machine:     " << Described(got);
    }
  }

  // Expects that Compare has already returned for GaveUp, which would otherwise look like no match
  // here. When both found a match the whole lists must be equal, length included, which relies on
  // the padding in RunMachine.
  static bool SameAnswer(const BacktrackResult& want, const std::optional<std::vector<int>>& got) {
    if ((want.outcome == Outcome::Match) != got.has_value()) return false;
    return !got || want.caps == *got;
  }

  Rng rng_;
  Tally tally_;
};

TEST(BacktrackOracleTest, MachineAgreesOnGeneratedCases) {
  // The seed is printed with the totals, so a failing run can be repeated with the same cases.
  const std::uint64_t seed = SeedFromEnvironment(kDefaultSeed);
  long remaining = CasesFromEnvironment(kDefaultCases);
  OracleRun run(seed);
  while (remaining > 0) run.Pattern(remaining);
  const Tally& tally = run.tally();
  std::printf(
      "oracle: seed %llu, %ld cases, %ld matched, %ld gave up, %ld with a repeated body that "
      "can match empty, %ld differences\n",
      static_cast<unsigned long long>(seed), tally.cases, tally.matched, tally.gaveUp,
      tally.nullableBodies, tally.differences);
  EXPECT_EQ(tally.differences, 0);
  // The generator must keep producing cases that exercise the machine.
  EXPECT_LT(tally.gaveUp, tally.cases / 100);
  // Matches must lie between a fifth and nine tenths of the cases, above 24000 and below 108000
  // for the default 120000, so that both finding and refusing a match stay well covered.
  EXPECT_GT(tally.matched, tally.cases / 5);
  EXPECT_LT(tally.matched, tally.cases - tally.cases / 10);
  // and keep reaching the patterns where the empty-iteration rule matters.
  EXPECT_GT(tally.nullableBodies, tally.cases / 200);
}

}  // namespace
}  // namespace regexp::oracle

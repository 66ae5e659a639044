// The bounded backtracker against the breadth-first machine: tricky cases
// with known answers (priorities, leftmost-longest ties, conditions at the
// search start and at the limit, characters cut by the limit), the
// visited-set budget, and generated patterns and texts compared capture by
// capture in both matching modes, anchored or not, from inner positions and
// with limits.
#include "Regexp/backtrack.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Regexp/machine.h"
#include "Regexp/record.h"
#include "Regexp/regexp.h"
#include "tests/regexp/machine_search.h"
#include "tests/regexp/oracle/generate.h"
#include "tests/regexp/support.h"

namespace regexp {
namespace {

using detail::Backtracker;
using oracle::Shown;
using testing::MachineSearch;
using testing::MustCompile;
using testing::Show;

// The machine's answer for a match that must begin at pos: its leftmost
// match from pos, if that begins at pos (a match beginning at pos is the
// leftmost, and the mode picks among those beginning there as usual).
std::optional<Positions> MachineAnchored(const Regexp& re, std::string_view text, int pos,
                                         int ncap) {
  std::optional<Positions> m = MachineSearch(re, text, pos, std::max(ncap, 2));
  if (!m || (*m)[0] != pos) return std::nullopt;
  m->resize(static_cast<std::size_t>(ncap));
  return m;
}

std::optional<Positions> Backtrack(Backtracker& bt, const Regexp& re, std::string_view text,
                                   int pos, int limit, bool anchored, int ncap) {
  detail::InputString in;
  in.reset(text);
  EXPECT_TRUE(Backtracker::CanRun(regexp::detail::RecordOf(re).prog,
                                  static_cast<std::size_t>(limit - pos)));
  // Each search runs with the program's ASCII sets and without them (every
  // character then goes through the instruction's own rule); both must agree.
  const detail::Prog& prog = regexp::detail::RecordOf(re).prog;
  const Backtracker::AsciiSets sets = Backtracker::LearnAscii(prog);
  std::optional<Positions> found[2];
  for (const Backtracker::AsciiSets* ascii : {&sets, static_cast<const Backtracker::AsciiSets*>(nullptr)}) {
    Positions caps(static_cast<std::size_t>(ncap), -2);
    if (bt.Run(prog, regexp::detail::RecordOf(re).cond, regexp::detail::RecordOf(re).longest, in,
               pos, limit, anchored, caps, ascii)) {
      found[ascii == nullptr ? 1 : 0] = caps;
    }
  }
  EXPECT_EQ(Show(found[0]), Show(found[1])) << "with the ASCII sets, and without";
  return found[0];
}

TEST(BacktrackTest, KnownAnswers) {
  constexpr std::uint16_t MultiLine = Perl & ~OneLine;
  const struct {
    const char* pattern;
    std::uint16_t flags;
    bool longest;
    const char* text;
    int pos;
    int limit;  // -1: the whole text
    bool anchored;
    std::optional<Positions> want;
  } rows[] = {
      {"a|ab", Perl, false, "ab", 0, -1, false, Positions{0, 1}},
      {"a|ab", Perl, true, "ab", 0, -1, false, Positions{0, 2}},
      // Equal ends under leftmost-longest: the path of higher priority.
      {"(a)b|a(b)", Perl, true, "ab", 0, -1, false, Positions{0, 2, 0, 1, -1, -1}},
      {"(a|ab)(c|bcd)(d*)", Perl, false, "abcd", 0, -1, false, Positions{0, 4, 0, 1, 1, 4, 4, 4}},
      {"(a|ab)(c|bcd)(d*)", Perl, true, "abcd", 0, -1, false, Positions{0, 4, 0, 1, 1, 4, 4, 4}},
      {"(a*)+", Perl, false, "b", 0, -1, false, Positions{0, 0, 0, 0}},
      {"(a*)*", Perl, false, "aa", 0, -1, false, Positions{0, 2, 0, 2}},
      {"(a*?)(a*)", Perl, false, "aa", 0, -1, false, Positions{0, 2, 0, 0, 0, 2}},
      {"(a)|b", Perl, false, "b", 0, -1, false, Positions{0, 1, -1, -1}},
      {"x*", Perl, false, "ab", 0, -1, false, Positions{0, 0}},
      {"b", Perl, false, "aab", 0, -1, true, std::nullopt},
      {"b", Perl, false, "aab", 2, -1, true, Positions{2, 3}},
      // Conditions at the start look at the text before it.
      {"\\Bb", Perl, false, "ab", 1, -1, false, Positions{1, 2}},
      {"\\bb", Perl, false, "ab", 1, -1, false, std::nullopt},
      {"^b", MultiLine, false, "a\nb", 0, -1, false, Positions{2, 3}},
      {"^b", Perl, false, "a\nb", 0, -1, false, std::nullopt},
      {"\\Ab", Perl, false, "ab", 1, -1, false, std::nullopt},
      {"\\bx\\b", Perl, false, "\xC3\xA9x\xC3\xA9", 0, -1, false, Positions{2, 3}},
      // At the limit, conditions still see the text beyond it.
      {"a\\b", Perl, false, "ab", 0, 1, false, std::nullopt},
      {"a\\B", Perl, false, "ab", 0, 1, false, Positions{0, 1}},
      {"a$", Perl, false, "ab", 0, 1, false, std::nullopt},
      {"a(?m:$)", Perl, false, "a\nb", 0, 1, false, Positions{0, 1}},
      {"ab*", Perl, false, "abbb", 0, 2, false, Positions{0, 2}},
      {"ab*", Perl, true, "abbb", 0, 3, false, Positions{0, 3}},
      {"b+", Perl, false, "abbb", 0, 0, false, std::nullopt},
      {"b*", Perl, false, "abbb", 1, 1, false, Positions{1, 1}},
      // A character cut by the limit reads as one invalid byte.
      {"\\x{FFFD}", Perl, false, "\xC3\xA9", 0, 1, false, Positions{0, 1}},
      {"\xC3\xA9", Perl, false, "\xC3\xA9", 0, 1, false, std::nullopt},
      {".", Perl, false, "\xC3\xA9", 0, -1, false, Positions{0, 2}},
      // Unanchored starts step over whole characters, not bytes.
      {"\\x{FFFD}", Perl, false, "\xC3\xA9\xFF", 0, -1, false, Positions{2, 3}},
      {"[^\\x00-\\x{10FFFF}]", Perl, false, "abc", 0, -1, false, std::nullopt},
  };
  Backtracker bt;
  for (const auto& row : rows) {
    auto re = MustCompile(row.pattern, row.flags, row.longest);
    ASSERT_TRUE(re);
    const std::string_view text = row.text;
    const int limit = row.limit < 0 ? static_cast<int>(text.size()) : row.limit;
    const int ncap = row.want ? static_cast<int>(row.want->size()) : 2;
    EXPECT_EQ(Show(Backtrack(bt, *re, text, row.pos, limit, row.anchored, ncap)), Show(row.want))
        << "/" << row.pattern << "/ on \"" << Shown(text) << "\" from " << row.pos << " to "
        << limit << (row.anchored ? " anchored" : "") << (row.longest ? " longest" : "");
  }
}

TEST(BacktrackTest, NoCaptureSlotsStillAnswersWhetherItMatches) {
  Backtracker bt;
  auto re = MustCompile("(a+)(b)");
  ASSERT_TRUE(re);
  detail::InputString in;
  in.reset("xaab");
  EXPECT_TRUE(bt.Run(regexp::detail::RecordOf(*re).prog, regexp::detail::RecordOf(*re).cond, false,
                     in, 0, 4, false, {}));
  EXPECT_FALSE(bt.Run(regexp::detail::RecordOf(*re).prog, regexp::detail::RecordOf(*re).cond, false,
                      in, 0, 3, false, {}));
}

TEST(BacktrackTest, VisitedSetBudget) {
  // The budget is 256 Kbit of (instruction, position) pairs.
  auto re = MustCompile("(a|b)*c");
  ASSERT_TRUE(re);
  const std::size_t n = regexp::detail::RecordOf(*re).prog.inst.size();
  const std::size_t longest = 256 * 1024 / n - 1;
  EXPECT_TRUE(Backtracker::CanRun(regexp::detail::RecordOf(*re).prog, 0));
  EXPECT_TRUE(Backtracker::CanRun(regexp::detail::RecordOf(*re).prog, longest));
  EXPECT_FALSE(Backtracker::CanRun(regexp::detail::RecordOf(*re).prog, longest + 1));
  EXPECT_FALSE(
      Backtracker::CanRun(regexp::detail::RecordOf(*re).prog, static_cast<std::size_t>(-1)));

  // A search of the whole budget still gives the machine's answer.
  std::string text(longest, 'a');
  text.back() = 'c';
  Backtracker bt;
  EXPECT_EQ(Show(Backtrack(bt, *re, text, 0, static_cast<int>(text.size()), false, 4)),
            Show(MachineSearch(*re, text, 0, 4)));
}

// One generated case, compared in several ways. Returns false on a
// difference, which it reports.
bool Compare(const Regexp& re, const std::string& text, int pos, int ncap, std::string_view how,
             const std::optional<Positions>& got, const std::optional<Positions>& want) {
  if (Show(got) == Show(want)) return true;
  ADD_FAILURE() << "/" << Shown(re.String()) << "/"
                << (regexp::detail::RecordOf(re).longest ? " longest" : "") << " on \""
                << Shown(text) << "\" from " << pos << ", " << ncap << " positions, " << how
                << ": backtracker " << Show(got) << ", machine " << Show(want);
  return false;
}

bool HasCondition(const detail::Prog& prog) {
  for (const detail::Inst& inst : prog.inst) {
    if (inst.op == detail::InstOp::EmptyWidth) return true;
  }
  return false;
}

int CheckGenerated(Backtracker& bt, const Regexp& re, const std::string& text, oracle::Rng& rng) {
  const int size = static_cast<int>(text.size());
  const int pos = rng.OneIn(3) ? rng.Below(size + 1) : 0;
  int failures = 0;
  for (int ncap : {regexp::detail::RecordOf(re).prog.numCap, 2, 0}) {
    const std::optional<Positions> want = MachineSearch(re, text, pos, ncap);
    failures += !Compare(re, text, pos, ncap, "unanchored",
                         Backtrack(bt, re, text, pos, size, false, ncap), want);
    failures +=
        !Compare(re, text, pos, ncap, "anchored", Backtrack(bt, re, text, pos, size, true, ncap),
                 MachineAnchored(re, text, pos, ncap));
    // Limited to the machine's match: the same match, whether the search
    // starts before it or at it.
    const std::optional<Positions> span = MachineSearch(re, text, pos, 2);
    if (span) {
      failures += !Compare(re, text, pos, ncap, "limited to the match",
                           Backtrack(bt, re, text, pos, (*span)[1], false, ncap), want);
      failures += !Compare(re, text, (*span)[0], ncap, "anchored at the match, limited to it",
                           Backtrack(bt, re, text, (*span)[0], (*span)[1], true, ncap), want);
    }
    // Any limit: without conditions, the limit is the end of a shorter text.
    if (!HasCondition(regexp::detail::RecordOf(re).prog)) {
      const int limit = pos + rng.Below(size - pos + 1);
      const std::string cut = text.substr(0, static_cast<std::size_t>(limit));
      failures += !Compare(re, text, pos, ncap, "limited to " + std::to_string(limit),
                           Backtrack(bt, re, text, pos, limit, false, ncap),
                           MachineSearch(re, cut, pos, ncap));
    }
  }
  return failures;
}

TEST(BacktrackTest, AgreesWithTheMachineOnGeneratedCases) {
  oracle::Rng rng(oracle::SeedFromEnvironment(20250302));
  const long cases = oracle::CasesFromEnvironment(4000);
  Backtracker bt;  // one for all cases: its scratch must not leak between runs
  int failures = 0;
  for (long i = 0; i < cases && failures < 10; ++i) {
    const std::string pattern = oracle::GeneratePattern(rng, oracle::Dialect::Velmora);
    const std::uint16_t flags = oracle::GenerateFlags(rng);
    for (bool longest : {false, true}) {
      auto re = FullCompile(pattern, flags, longest);
      ASSERT_TRUE(re.has_value()) << Shown(pattern);
      for (int t = 0; t < 4; ++t) {
        // Mostly short texts; now and then a few joined, for longer spans.
        std::string text = oracle::GenerateText(rng, oracle::Dialect::Velmora);
        if (t == 3) {
          for (int k = 0; k < 4; ++k) text += oracle::GenerateText(rng, oracle::Dialect::Velmora);
        }
        failures += CheckGenerated(bt, **re, text, rng);
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace regexp

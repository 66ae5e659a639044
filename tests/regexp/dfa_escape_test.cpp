// The lazy DFA's escapes: states that most bytes leave as they are (`.*`,
// `[^a]*`, an unanchored start before a rare first byte) are passed by a block
// scan for the bytes that leave them. Over texts whose runs end at every
// offset of a block, with characters of every UTF-8 length and invalid bytes
// among them, every operation gives the machine's answers with each width of
// block kernel, in both matching modes; and the scans are really taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Regexp/dfa.h"
#include "Regexp/exec.h"
#include "Regexp/record.h"
#include "Regexp/strategy.h"
#include "tests/regexp/oracle/generate.h"
#include "tests/regexp/prefilter_kernels.h"
#include "tests/regexp/support.h"

namespace regexp {
namespace {

using testing::Kernels;
using testing::KernelWidths;
using testing::MustCompile;
using testing::Show;
using testing::WidthName;

// Lines of runs of filler letters whose lengths cover every offset within the
// widest block and beyond, broken by the bytes the patterns look for, by
// characters of two, three and four bytes, and now and then by a byte that
// begins no valid sequence.
std::string RunsText(unsigned seed, std::size_t lines) {
  oracle::Rng rng(seed);
  const std::vector<std::string> breaks = {"a", "b", "\n", " ", "é", "日", "😀", "\xff", "ab"};
  std::string text;
  for (std::size_t line = 0; line < lines; ++line) {
    const int pieces = 1 + rng.Below(4);
    for (int k = 0; k < pieces; ++k) {
      const int run = rng.Below(k == 0 ? 200 : 70);
      for (int i = 0; i < run; ++i) text += static_cast<char>('c' + rng.Below(20));
      const std::size_t pick = static_cast<std::size_t>(rng.Below(static_cast<int>(breaks.size())));
      if (breaks[pick] != "\xff" || rng.OneIn(4)) text += breaks[pick];
    }
    text += '\n';
  }
  return text;
}

// Every answer the operations give over text: each match with its groups, a
// replacement, the match range, and single searches (match test, bounds,
// groups) from a few places.
std::string Answers(const Regexp& re, const std::string& text) {
  std::string out = Show(re.FindAllStringSubmatchIndex(text, -1));
  out += Show(re.FindAllStringIndex(text, -1));
  out += re.ReplaceAllString(text, "<$0>");
  for (const Match& m : re.Matches(text)) out += Show(Positions{m.start, m.end});
  const int all = detail::RecordOf(re).prog.numCap;
  for (const int pos : {0, 1, 9, 100, 1000, static_cast<int>(text.size() / 2)}) {
    if (pos > static_cast<int>(text.size())) continue;
    for (const int ncap : {0, 2, all}) {
      out += Show(detail::doExecute(re, nullptr, std::nullopt, text, pos, ncap));
    }
  }
  return out;
}

TEST(DfaEscapeTest, EscapedStatesKeepEveryAnswer) {
  const std::string text = RunsText(11, 400);
  const char* const patterns[] = {
      "(?m)^.*$",       "a.*b",      "(?s)a.*",     "a[^b]*b",   "[^a]*a",        "(?m)^[^a]*$",
      "(?s)b.*a",       "a[^\\n]*é", "(a)[^b]*(b)", "a.*\\b",    "(?m).*b$",      "[^é]*é",
      "(?m)^c.*日$",    "a.*b|b.*a", "(?i)A.*B",    "[^\\xff]*", "(?m)^.{0,80}$", "(?U)a.*b",
      "(?m)a.*(?:b|$)", "a[^b]*",    "(?m)b.*",
  };
  for (const detail::simd::Width width : KernelWidths()) {
    Kernels kernels(width);
    for (const char* pattern : patterns) {
      for (const bool longest : {false, true}) {
        SCOPED_TRACE(std::string(pattern) + (longest ? " longest " : " first ") + WidthName(width));
        const auto re = MustCompile(pattern, Perl, longest);
        ASSERT_NE(re, nullptr);
        detail::ForceMachine(true);
        const std::string want = Answers(*re, text);
        detail::ForceMachine(false);
        EXPECT_EQ(Answers(*re, text), want);
      }
    }
  }
}

// Within one operation an escape starts where an earlier one over the same
// stretch of its text ended; the next operation may search another text at
// the same address, here the same string changed in place, and reads it
// afresh.
TEST(DfaEscapeTest, StretchesPassedInOneOperationAreForgottenAfterIt) {
  const auto re = MustCompile(".*[^A-Z]|[A-Z]");
  ASSERT_NE(re, nullptr);
  std::string text(3000, 'A');
  // The first alternative reads the whole run, in vain (the second search
  // escapes from the first bytes, its state's escape learnt by the first).
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Show(re->FindStringIndex(text)), Show(Positions{0, 1}));
  text[1000] = 'a';
  EXPECT_EQ(Show(re->FindStringIndex(text)), Show(Positions{0, 1001}));
  text[1000] = 'A';
  text[2500] = 'b';
  EXPECT_EQ(Show(re->FindStringIndex(text)), Show(Positions{0, 2501}));
  detail::ForceMachine(true);
  const std::string want = Show(re->FindAllStringIndex(text, -1));
  detail::ForceMachine(false);
  EXPECT_EQ(Show(re->FindAllStringIndex(text, -1)), want);
}

// The forward DFA alone over one long run and its end, as an unanchored
// search and as a match test: the escapes pass most of the run, and the end
// found is the machine's, whether the run ends in a byte that leaves the
// state, at the end of the text, or in a byte the state reads on (where the
// match found so far must be the latest).
TEST(DfaEscapeTest, LongRunsArePassedByTheScan) {
  struct Row {
    const char* pattern;
    std::string text;
    std::size_t run;
  };
  std::vector<Row> rows;
  for (const std::size_t run : {std::size_t{40}, std::size_t{1000}, std::size_t{100003}}) {
    const std::string filler(run, 'x');
    rows.push_back({"a.*b", "a" + filler + "b" + filler + "\nab", run});
    rows.push_back({"(?m)^.*$", filler + "\n" + filler, run});
    rows.push_back({"(?s)a.*", "a" + filler, run});
    rows.push_back({"a[^b]*b", "a" + filler + "é" + filler + "b", run});
    rows.push_back({"a.*b", "a" + filler + "\xff" + filler + "b", run});
    // A match lies behind every byte of the run: its end is where the
    // scan stopped.
    rows.push_back({"a[^b]*", "a" + filler + "b" + filler, run});
    rows.push_back({"(?m)a.*", "a" + filler + "\n" + filler, run});
  }
  for (const detail::simd::Width width : KernelWidths()) {
    Kernels kernels(width);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.pattern) + " over " + std::to_string(row.text.size()) +
                   " bytes, " + WidthName(width));
      const auto re = MustCompile(row.pattern);
      ASSERT_NE(re, nullptr);
      const detail::Record& rec = detail::RecordOf(*re);
      const detail::SearchPlan& plan = detail::SearchPlan::Of(*re);
      detail::Dfa dfa(rec.prog, plan.classes(), rec.longest);
      detail::ForceMachine(true);
      const std::optional<Positions> want = re->FindStringIndex(row.text);
      detail::ForceMachine(false);
      ASSERT_TRUE(want);
      const detail::Dfa::Result end = dfa.searchForward(row.text, 0, false, false);
      const detail::Dfa::Result any = dfa.searchForward(row.text, 0, false, true);
      if (end.outcome == detail::Dfa::Outcome::Malformed || dfa.readRunes()) continue;
      ASSERT_EQ(end.outcome, detail::Dfa::Outcome::Match);
      EXPECT_EQ(end.pos, (*want)[1]);
      EXPECT_EQ(any.outcome, detail::Dfa::Outcome::Match);
      // The reversed program read back from the match's end finds its start.
      detail::Dfa reverse(plan.reverse(), plan.classes(), true);
      const detail::Dfa::Result start = reverse.searchReverse(row.text, 0, (*want)[1]);
      ASSERT_EQ(start.outcome, detail::Dfa::Outcome::Match);
      EXPECT_EQ(start.pos, (*want)[0]);
      // A run of a thousand bytes is passed but for the bytes the loop
      // reads before it looks for an escape, and a tail shorter than a
      // block.
      const auto most = static_cast<std::int64_t>(row.run) - 100;
      if (row.run >= 1000) {
        EXPECT_GT(dfa.escaped(), most) << "the run was read byte by byte";
        if ((*want)[1] - (*want)[0] > static_cast<int>(row.run)) {
          EXPECT_GT(reverse.escaped(), most) << "the run was read back byte by byte";
        }
      }
    }
  }
}

// Where the escapes pass too little of a text (the state changes every few
// bytes after the loop has stayed in it long enough to look for one), the
// state is read byte by byte again; the answers stay the machine's.
TEST(DfaEscapeTest, EscapesThatPassLittleAreGivenUp) {
  std::string text;
  oracle::Rng rng(5);
  while (text.size() < (1u << 20)) {
    text.append(static_cast<std::size_t>(9 + rng.Below(3)), 'x');
    text += "ab";
  }
  const auto re = MustCompile("a.*b");
  ASSERT_NE(re, nullptr);
  detail::ForceMachine(true);
  const auto want = re->FindAllStringIndex(text, -1);
  detail::ForceMachine(false);
  EXPECT_EQ(Show(re->FindAllStringIndex(text, -1)), Show(want));
  const detail::Record& rec = detail::RecordOf(*re);
  detail::Dfa dfa(rec.prog, detail::SearchPlan::Of(*re).classes(), false);
  for (int pos = 0; pos < static_cast<int>(text.size());) {
    const detail::Dfa::Result r = dfa.searchForward(text, pos, false, false);
    if (r.outcome != detail::Dfa::Outcome::Match) break;
    pos = r.pos > pos ? r.pos : pos + 1;
  }
  // Each scan passes a byte or three, far below what pays: after a few
  // dozen of them the start state is read byte by byte.
  EXPECT_GT(dfa.escaped(), 0);
  EXPECT_LT(dfa.escaped(), 1000);
}

}  // namespace
}  // namespace regexp

// The one-pass table against the breadth-first machine: which programs it
// takes (and the ambiguities it must refuse), the groups it gives for every
// match the machine finds (conditions, characters of every length, invalid
// bytes, empty and repeated groups), spans that hold no match, and
// generated patterns and texts compared capture by capture.
#include "Regexp/onepass.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "Regexp/exec.h"
#include "Regexp/record.h"
#include "Regexp/regexp.h"
#include "tests/regexp/machine_search.h"
#include "tests/regexp/oracle/generate.h"
#include "tests/regexp/support.h"

namespace regexp {
namespace {

using detail::OnePass;
using oracle::Shown;
using testing::MachineSearch;
using testing::MustCompile;
using testing::Show;

constexpr std::uint16_t MultiLine = Perl & ~OneLine;

std::optional<OnePass> Table(const Regexp& re) {
  const detail::Prog& prog = detail::RecordOf(re).prog;
  return OnePass::Build(prog, detail::RecordOf(re).plan->classes());
}

// The table's groups for the span [start, end], or nullopt when it refuses.
std::optional<Positions> Groups(const OnePass& table, const Regexp& re, std::string_view text,
                                int start, int end) {
  detail::InputString in;
  in.reset(text);
  Positions caps(static_cast<std::size_t>(detail::RecordOf(re).prog.numCap), -1);
  if (!table.Groups(detail::RecordOf(re).cond, in, start, end, caps)) return std::nullopt;
  return caps;
}

// Every match the machine finds in text, one after another, compared with
// the table's groups for its span. Returns the number of differences.
int CompareMatches(const OnePass& table, const Regexp& re, const std::string& text) {
  int failures = 0;
  const int size = static_cast<int>(text.size());
  for (int pos = 0; pos <= size;) {
    const std::optional<Positions> want =
        MachineSearch(re, text, pos, detail::RecordOf(re).prog.numCap);
    if (!want) break;
    const std::optional<Positions> got = Groups(table, re, text, (*want)[0], (*want)[1]);
    if (Show(got) != Show(want)) {
      ++failures;
      ADD_FAILURE() << "/" << Shown(re.String()) << "/ on \"" << Shown(text) << "\" from " << pos
                    << ": one-pass " << Show(got) << ", machine " << Show(want);
    }
    pos = (*want)[1] > pos ? (*want)[1] : pos + 1;
  }
  return failures;
}

TEST(OnePassTest, WhichProgramsItTakes) {
  const struct {
    const char* pattern;
    bool onePass;
  } rows[] = {
      {"([0-9]+):([0-9]+)", true},
      {"(\\w+)@(\\w+)\\.com", true},
      {"([0-9]{4})-([0-9]{2})-([0-9]{2})", true},
      {"(\\p{Lu}\\p{Ll}+) (\\p{Ll}+)", true},
      {"(?i)(straße)|(κόσμος)", true},
      {"(a)|b", true},
      {"x*", true},
      {"(a*)b", true},
      // The first character read cannot tell the two ways apart.
      {"(a|ab)(c|bcd)", false},
      {"(a+)(a*)", false},
      {"(.*)x", false},
      {"(\\w+)\\s(\\w+)|(\\w+)", false},
      // A way that holds only at a word boundary is reached first: where it
      // fails the second way decides, so the text decides.
      {"(?:\\b|())a", false},
      // The way reached first holds everywhere: the second never counts.
      {"(?:()|\\b)a", true},
  };
  for (const auto& row : rows) {
    auto re = MustCompile(row.pattern);
    ASSERT_TRUE(re);
    EXPECT_EQ(Table(*re).has_value(), row.onePass) << row.pattern;
  }
}

TEST(OnePassTest, GroupsOfEveryMatchAreTheMachines) {
  const struct {
    const char* pattern;
    std::uint16_t flags;
    const char* text;
  } rows[] = {
      {"([0-9]+):([0-9]+)", Perl, "Gen 1:1 and 12:345, 6:7:8"},
      {"(\\w+)@(\\w+)\\.com", Perl, "ruth@shiloh.com, a@b.org, x@y.com"},
      {"(\\p{Lu}\\p{Ll}+) (\\p{Ll}+)", Perl, "Князь андрей и Пьер сказал; Ödön és"},
      // Characters of two, three and four bytes, folded and not.
      {"(?i)(ß+)(κ)|(\\x{1F600})", Perl, "SSßẞΚκ \xF0\x9F\x98\x80 ßK"},
      {"([^a])([a-z]*)", Perl, "\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 abc"},
      // A byte that is not UTF-8 reads as U+FFFD.
      {"(\\x{FFFD})(b*)", Perl,
       "a\xFF"
       "bb\xC3"
       "b"},
      // Conditions before, between and after the characters.
      {"\\b(\\w+)\\b", Perl, "one two_3 \xC3\xA9t\xC3\xA9"},
      {"(?m)^(\\w+)$", MultiLine, "ab\ncd ef\ngh"},
      {"(a)\\B(b)", Perl, "ab a b"},
      {"(x)$", Perl, "x\nx"},
      // Empty groups, optional groups, groups repeated (the last one counts).
      {"()(a)?b", Perl, "ab b"},
      {"(?:(a)|(b))+c", Perl, "abac bbc"},
      {"(?:(\\d)-)*=(\\d)", Perl, "1-2-=3 =4 5-=6"},
      {"(?:()|\\b)a", Perl, "a xa"},
  };
  for (const auto& row : rows) {
    auto re = MustCompile(row.pattern, row.flags);
    ASSERT_TRUE(re);
    const std::optional<OnePass> table = Table(*re);
    ASSERT_TRUE(table) << row.pattern << " should be one-pass";
    EXPECT_EQ(CompareMatches(*table, *re, row.text), 0) << row.pattern;
  }
}

TEST(OnePassTest, SpansHoldingNoMatchAreRefused) {
  auto re = MustCompile("([0-9]+):([0-9]+)\\b");
  ASSERT_TRUE(re);
  const std::optional<OnePass> table = Table(*re);
  ASSERT_TRUE(table);
  const std::string text = "12:34x 5:6";
  EXPECT_EQ(Show(Groups(*table, *re, text, 7, 10)), Show(Positions{7, 10, 7, 8, 9, 10}));
  EXPECT_EQ(Groups(*table, *re, text, 0, 5), std::nullopt) << "no word boundary after it";
  EXPECT_EQ(Groups(*table, *re, text, 0, 2), std::nullopt) << "the walk ends before a match";
  EXPECT_EQ(Groups(*table, *re, text, 0, 6), std::nullopt) << "x is read by no instruction";
}

TEST(OnePassTest, GeneratedPatternsAgreeWithTheMachine) {
  oracle::Rng rng(oracle::SeedFromEnvironment(20261217));
  const long cases = oracle::CasesFromEnvironment(6000);
  int failures = 0;
  int taken = 0;
  for (long i = 0; i < cases && failures < 10; ++i) {
    const std::string pattern = oracle::GeneratePattern(rng, oracle::Dialect::Velmora);
    const std::uint16_t flags = oracle::GenerateFlags(rng);
    SCOPED_TRACE("flags " + std::to_string(flags));
    auto re = FullCompile(pattern, flags, false);
    ASSERT_TRUE(re.has_value()) << Shown(pattern);
    const std::optional<OnePass> table = Table(**re);
    if (!table) continue;
    ++taken;
    for (int t = 0; t < 4; ++t) {
      std::string text = oracle::GenerateText(rng, oracle::Dialect::Velmora);
      text += oracle::GenerateText(rng, oracle::Dialect::Velmora);
      failures += CompareMatches(*table, **re, text);
    }
  }
  EXPECT_EQ(failures, 0);
  // The comparison means something only if many generated programs are taken.
  EXPECT_GT(taken, cases / 10);
}

}  // namespace
}  // namespace regexp
